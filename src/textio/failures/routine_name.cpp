#include "textio/failures/routine_name.h"

#include <cstring>

namespace textio {
namespace {

constexpr char kUnknown[] = "Unknown";

// The routine's own name out of a demangled one: "textio::reportFailure(int,
// int)" gives "reportFailure". The column is too narrow for qualifiers and
// parameters. Anything it cannot take apart is kept whole.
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

// The last name of a mangled symbol ("_ZN6textio12_GLOBAL__N_16endRunEPKcmi"
// gives "endRun", a member of a class template its own name), read without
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

}  // namespace textio
