#pragma once

namespace textio {

// The records of unit 1, handed to the value reader one character at a time
// from one fixed buffer, whatever the length of the records. A record ends at
// a line feed, at a run of carriage returns before a line feed, or at the end
// of the file; a line that holds only the byte 0x1A (and carriage returns)
// ends the file.

// What peekChar returns past the last character of the current record.
inline constexpr int kEndOfRecord = -1;

// Begins the next record; false when the file has no further record.
bool startRecord();

// The next character of the current record, or kEndOfRecord.
int peekChar();

// Takes the character that peekChar returned (never kEndOfRecord).
void takeChar();

// Skips the blanks, tabs and empty lines that the buffer holds from here on,
// into later records where that needs no look beyond the buffer. Long runs
// of them are common; the caller goes on with peekChar, which finds the rest.
void skipBlankRuns();

// Drops the rest of the current record.
void dropRecord();

// Forgets the position and the buffered bytes, so that the next record is
// read from the current position of unit 1.
void resetRecordSource();

}  // namespace textio
