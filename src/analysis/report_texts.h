#pragma once
// Every text of the report, in ISO-8859-1 (\xD3 is Ó, \xCD is Í, \xF3 is ó):
// the records both kinds of tensor write alike, and the table of each kind.

#include <cstddef>
#include <initializer_list>

#include "textio/writers/fixed_layout_writer.h"

namespace analysis {

inline constexpr int kTensorNameLength = 13;
inline constexpr int kUnitsLength = 10;
inline constexpr int kVersionLength = 13;

// A piece of a record: a text, or a slot the writer fills from the pass: the
// units label, the name of the pass's tensor or of the converted one, or the
// next of the values handed to the record.
struct RecordPiece {
  enum class Kind : unsigned char { Text, Units, Name, ConvertedName, Value };
  Kind kind;
  const char* text;
  int length;
};

template <std::size_t N>
constexpr RecordPiece text(const char (&literal)[N]) {
  return {RecordPiece::Kind::Text, literal, static_cast<int>(N - 1)};
}
inline constexpr RecordPiece kUnitsPiece{RecordPiece::Kind::Units, nullptr, 0};
inline constexpr RecordPiece kNamePiece{RecordPiece::Kind::Name, nullptr, 0};
inline constexpr RecordPiece kConvertedNamePiece{RecordPiece::Kind::ConvertedName, nullptr, 0};
inline constexpr RecordPiece kValuePiece{RecordPiece::Kind::Value, nullptr, 0};

// One record: its pieces in order, in the free format or in `layout`. A
// count of -1 is a record that the kind does not write.
struct RecordText {
  static constexpr int kMaxPieces = 6;
  const textio::FixedLayout* layout;  // nullptr: the free format
  RecordPiece pieces[kMaxPieces];
  int count;
};

constexpr RecordText fixedRecord(const textio::FixedLayout* layout,
                                 std::initializer_list<RecordPiece> pieces) {
  RecordText record{layout, {}, 0};
  for (const RecordPiece& piece : pieces)
    record.pieces[record.count++] = piece;
  return record;
}
constexpr RecordText freeRecord(std::initializer_list<RecordPiece> pieces) {
  return fixedRecord(nullptr, pieces);
}
inline constexpr RecordText kNoRecord{nullptr, {}, -1};

// The version of the program, written after the first record's text.
extern const char kVersionDate[kVersionLength];

// The records both kinds write alike.
struct CommonTexts {
  RecordPiece versionTitle;  // followed by the version text
  RecordText title;
  RecordText inputTensorRow;
  RecordText unitVectorTitle;
  RecordText unitVector;
  RecordText component;
  RecordText polynomialTitle;
  RecordText polynomial;
  RecordText principalTitle;
  RecordText rule;
  RecordText principalTensorTitle;
  RecordText elasticTitle;
  RecordText elasticProperties;
  RecordText youngModulus;
  RecordText shearModulus;
  RecordText poissonRatio;
  RecordText lame;
  RecordText derivedTensorRow;
};
extern const CommonTexts kCommonTexts;

// The records a stress and a strain tensor word differently, in the order
// of the report.
struct KindTexts {
  char name[kTensorNameLength];  // "ESFUERZOS" and four blanks, or "DEFORMACIONES"
  RecordText unitsLine;          // after the title
  RecordText firstDirectionTitle;
  RecordText firstVectorTitle;
  RecordText firstPartsTitle;
  RecordText magnitude;
  RecordText normalPart;
  RecordText shearPart;           // the shear part, then the engineering strain
  RecordText firstPrincipalLine;  // largest value
  RecordText principalLine;       // the other two
  RecordText maximumShear;
  RecordText secondDirectionTitle;
  RecordText secondVectorTitle;
  RecordText secondPartsTitle;
  RecordText conversion[3];  // before the converted tensor's rows, given I1
};
extern const KindTexts kStressTexts;
extern const KindTexts kStrainTexts;

}  // namespace analysis
