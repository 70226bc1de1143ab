#include "textio/failures/stack_trace.h"

#include <cstdint>
#include <cstring>

#include "textio/failures/platform.h"
#include "textio/failures/text_buffer.h"

#if TEXTIO_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace textio {
namespace {

constexpr char kUnknown[] = "Unknown";
constexpr int kMaxFrames = 128;
constexpr std::size_t kMaxLine = 1024;
constexpr std::size_t kNameWidth = 17;

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (const char* backslash = std::strrchr(path, '\\'); backslash != nullptr && backslash > slash)
    slash = backslash;
  return slash != nullptr ? slash + 1 : path;
}

// The routine's own name out of a demangled one: "textio::reportFailure(int,
// int)" gives "reportFailure". The column keeps 17 characters, too few for
// qualifiers and parameters. Anything it cannot take apart is kept whole.
void unqualifiedName(const char* demangled, char* out, std::size_t capacity) {
  std::size_t end = std::strlen(demangled);
  std::size_t whole = end;
  auto closes = [](char c) { return c == ')' || c == '>' || c == ']' || c == '}'; };
  auto opens = [](char c) { return c == '(' || c == '<' || c == '[' || c == '{'; };
  auto matchBack = [&](std::size_t close) -> std::size_t {  // index of the opener, or npos
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
      if (closes(demangled[i]))
        ++depth;
      if (opens(demangled[i]) && --depth == 0)
        return i;
    }
    return static_cast<std::size_t>(-1);
  };
  // The parameter list, with what follows it (" const", "&").
  if (const char* paren = std::strrchr(demangled, ')')) {
    const std::size_t open = matchBack(static_cast<std::size_t>(paren - demangled));
    if (open != static_cast<std::size_t>(-1) && open > 0)
      end = open;
  }
  // Template arguments of the routine itself; not the ">" of an operator.
  auto operatorBefore = [&](std::size_t at) {  // "operator>", "operator>>", "operator->"
    for (std::size_t k = at >= 11 ? at - 11 : 0; k + 8 <= at; ++k)
      if (std::strncmp(demangled + k, "operator", 8) == 0)
        return true;
    return false;
  };
  if (end > 0 && demangled[end - 1] == '>' && !operatorBefore(end)) {
    const std::size_t open = matchBack(end - 1);
    if (open != static_cast<std::size_t>(-1) && open > 0)
      end = open;
  }
  // Qualifiers and a return type.
  std::size_t start = 0;
  int depth = 0;
  for (std::size_t i = end; i-- > 0;) {
    const char c = demangled[i];
    if (closes(c))
      ++depth;
    if (opens(c))
      --depth;
    if (depth < 0) {
      end = whole;
      start = 0;
      break;
    }
    if (depth == 0 && (c == ' ' || (c == ':' && i > 0 && demangled[i - 1] == ':'))) {
      start = i + 1;
      break;
    }
  }
  if (start >= end) {
    start = 0;
    end = whole;
  }
  std::size_t length = end - start;
  if (length >= capacity)
    length = capacity - 1;
  std::memcpy(out, demangled + start, length);
  out[length] = '\0';
}

// Skips a source name: its length in digits, then that many characters.
const char* skipSourceName(const char* p) {
  std::size_t length = 0;
  while (*p >= '0' && *p <= '9')
    length = length * 10 + static_cast<std::size_t>(*p++ - '0');
  return std::strlen(p) < length ? nullptr : p + length;
}

// Skips template arguments "I...E", nested ones included; nullptr when they
// do not end.
const char* skipTemplateArguments(const char* p) {
  int depth = 0;
  while (*p != '\0') {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      p = skipSourceName(p);
      if (p == nullptr)
        return nullptr;
      continue;
    }
    if (c == 'L' || c == 'S' || c == 'T') {
      // A literal "L<type><value>E", a substitution "S<seq>_", a template
      // parameter "T<seq>_": none holds a name to read.
      const char end = c == 'L' ? 'E' : '_';
      if (c == 'S' && p[1] != '\0' && p[1] >= 'a' && p[1] <= 'z') {
        p += 2;  // St, Sa, Ss ...
        continue;
      }
      while (*p != '\0' && *p != end)
        ++p;
      if (*p == '\0')
        return nullptr;
      ++p;
      continue;
    }
    if (c == 'I' || c == 'N' || c == 'X')
      ++depth;
    if (c == 'E' && --depth == 0)
      return p + 1;
    ++p;
  }
  return nullptr;
}

// The last name of a mangled symbol ("_ZN8analysis12_GLOBAL__N_17runPassERNS_8RunStateE"
// gives "runPass", a member of a class template its own name), read without
// allocating, so that it is safe wherever the run is stopped. False for a
// form it does not know.
bool lastMangledName(const char* symbol, char* out, std::size_t capacity) {
  const char* p = symbol + 2;  // after "_Z"
  if (*p == 'L')
    ++p;  // internal linkage
  const bool nested = *p == 'N';
  if (nested) {
    ++p;
    while (*p == 'r' || *p == 'V' || *p == 'K' || *p == 'R' || *p == 'O')
      ++p;  // qualifiers of a member function
  }
  const char* last = nullptr;
  std::size_t lastLength = 0;
  for (;;) {
    if (p[0] == 'S' && p[1] == 't') {
      p += 2;  // std::
      continue;
    }
    if (nested && *p == 'I') {
      p = skipTemplateArguments(p);
      if (p == nullptr)
        return false;
      continue;
    }
    // A name with internal linkage inside a nested name carries an "L" of
    // its own before its length ("_ZN6textio12_GLOBAL__N_1L10kCatalogueE").
    if (nested && p[0] == 'L' && p[1] >= '0' && p[1] <= '9')
      ++p;
    if (*p < '0' || *p > '9')
      break;
    const char* name = p;
    while (*name >= '0' && *name <= '9')
      ++name;
    p = skipSourceName(p);
    if (p == nullptr || p == name)
      return false;
    last = name;
    lastLength = static_cast<std::size_t>(p - name);
    if (!nested)
      break;
  }
  if (last == nullptr)
    return false;
  if (lastLength >= capacity)
    lastLength = capacity - 1;
  std::memcpy(out, last, lastLength);
  out[lastLength] = '\0';
  return true;
}

}  // namespace

// The routine column for a symbol or debug-information name.
void routineName(const char* symbol, char* out, std::size_t capacity) {
  if (capacity == 0)
    return;  // no room even for the terminator
  if (symbol == nullptr || symbol[0] == '\0') {
    unqualifiedName(kUnknown, out, capacity);
    return;
  }
  if (symbol[0] == '_' && symbol[1] == 'Z' && lastMangledName(symbol, out, capacity))
    return;
  unqualifiedName(symbol, out, capacity);
}

namespace {

void putFrameLine(TextBuffer& line, const char* module, std::uintptr_t address, const char* routine,
                  int lineNumber, const char* source) {
  line.putLeft(module, kNameWidth);
  line.put("  ");
  line.putHex16(address);
  line.put("  ");
  line.putLeft(routine, kNameWidth);
  line.put("  ");
  char digits[24];
  TextBuffer number(digits, sizeof digits - 1);
  if (lineNumber > 0)
    number.putDecimal(lineNumber);
  else
    number.put(kUnknown);
  digits[number.size()] = '\0';
  line.putRight(digits, 10);
  line.put("  ");
  line.put(source != nullptr && source[0] != '\0' ? baseName(source) : kUnknown);
  line.put('\n');
}

// Appends a whole line, or nothing when it does not fit.
bool appendLine(TextBuffer& out, const TextBuffer& line, std::size_t capacity) {
  if (line.full() || out.size() + line.size() > capacity)
    return false;
  out.put(line.data(), line.size());
  return true;
}

bool appendUnnamedFrame(TextBuffer& out, std::size_t capacity, const char* module,
                        std::uintptr_t address) {
  char text[kMaxLine];
  TextBuffer line(text, sizeof text);
  putFrameLine(line, module, address, kUnknown, 0, nullptr);
  return appendLine(out, line, capacity);
}

#if TEXTIO_HAVE_LIBBACKTRACE

backtrace_state* traceState = nullptr;  // made at the first failure, never at start

void ignoreError(void*, const char*, int) {}

struct FrameDetail {
  TextBuffer* out;
  std::size_t capacity;
  const char* module;
  std::uintptr_t address;
  std::uintptr_t lookup;
  int lines;
  bool room;
};

void takeSymbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
  *static_cast<const char**>(data) = symbol;
}

void putDetail(FrameDetail& frame, const char* function, int lineNumber, const char* source) {
  const char* symbol = function;
  if (symbol == nullptr)
    backtrace_syminfo(traceState, frame.lookup, takeSymbol, ignoreError, &symbol);
  char routine[256];
  routineName(symbol, routine, sizeof routine);
  char text[kMaxLine];
  TextBuffer line(text, sizeof text);
  putFrameLine(line, frame.module, frame.address, routine, lineNumber, source);
  frame.room = frame.room && appendLine(*frame.out, line, frame.capacity);
  ++frame.lines;
}

// Once for the routine of the frame, and once more for each routine inlined
// into it at that address, innermost first.
int takeDetail(void* data, std::uintptr_t, const char* source, int lineNumber,
               const char* function) {
  FrameDetail& frame = *static_cast<FrameDetail*>(data);
  putDetail(frame, function, lineNumber, source);
  return frame.room ? 0 : 1;
}

bool appendFrame(TextBuffer& out, std::size_t capacity, const char* module, std::uintptr_t address,
                 std::uintptr_t lookup) {
  if (!platform::debugInformationCovers(lookup))
    return appendUnnamedFrame(out, capacity, module, address);
  if (traceState == nullptr)
    traceState = backtrace_create_state(platform::executablePath(), 0, ignoreError, nullptr);
  FrameDetail frame = {&out, capacity, module, address, lookup, 0, true};
  if (traceState != nullptr)
    backtrace_pcinfo(traceState, lookup, takeDetail, ignoreError, &frame);
  // Nothing known of the address at all (the executable could not be read).
  if (frame.lines == 0)
    putDetail(frame, nullptr, 0, nullptr);
  return frame.room;
}

#else

bool appendFrame(TextBuffer& out, std::size_t capacity, const char* module, std::uintptr_t address,
                 std::uintptr_t) {
  return appendUnnamedFrame(out, capacity, module, address);
}

#endif

}  // namespace

// Not inlined: the one frame that `skip` leaves out is this one.
[[gnu::noinline]] std::size_t appendStackTrace(char* out, std::size_t used, std::size_t capacity) {
  TextBuffer trace(out + used, capacity - used);
  trace.putLeft("Image", 19);
  trace.putLeft("PC", 18);
  trace.putLeft("Routine", 19);
  trace.putLeft("Line", 12);
  trace.putLeft("Source", 19);
  trace.put('\n');

  std::uintptr_t address[kMaxFrames];
  std::uintptr_t lookup[kMaxFrames];
  const int count = platform::walkStack(address, lookup, kMaxFrames, 1);
  for (int i = 0; i < count; ++i) {
    const char* module = platform::moduleName(lookup[i]);
    if (!appendFrame(trace, capacity - used, module != nullptr ? module : kUnknown, address[i],
                     lookup[i]))
      break;
  }
  return used + trace.size();
}

}  // namespace textio
