#include "textio/failures/stack_trace.h"

#include <unwind.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "textio/failures/platform.h"
#include "textio/failures/routine_name.h"
#include "textio/failures/text_buffer.h"
#include "textio/failures/trace_names.h"

namespace textio {
namespace {

constexpr char kUnknown[] = "Unknown";
constexpr int kMaxFrames = 128;
constexpr std::size_t kMaxLine = 1024;

// The columns of a frame line, each field followed by two blanks but the
// last; the header sets each title in its field and the blanks after it.
struct Column {
  const char* title;
  std::size_t width;
};
constexpr std::size_t kGap = 2;
constexpr Column kModuleColumn = {"Image", 17};
constexpr Column kAddressColumn = {"PC", 16};
constexpr Column kRoutineColumn = {"Routine", 17};
constexpr Column kLineColumn = {"Line", 10};
constexpr Column kSourceColumn = {"Source", 19};  // the header pads it; a frame's source is whole
static_assert(kAddressColumn.width == 16, "TextBuffer::putHex16 writes 16 digits");

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (const char* backslash = std::strrchr(path, '\\'); backslash != nullptr && backslash > slash)
    slash = backslash;
  return slash != nullptr ? slash + 1 : path;
}

// The module's file name of a frame, or "Unknown".
const char* moduleOf(std::uintptr_t address) {
  const char* file = failures_platform::moduleFile(address);
  const char* name = file != nullptr ? baseName(file) : nullptr;
  return name != nullptr && name[0] != '\0' ? name : kUnknown;
}

// The compiler's unwinder walks the frames, the same on every system.
struct FrameWalk {
  std::uintptr_t* address;
  std::uintptr_t* lookup;
  int capacity;
  int count;
  int skip;
};

_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* argument) {
  FrameWalk& walk = *static_cast<FrameWalk*>(argument);
  int beforeInstruction = 0;
  const std::uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (pc == 0)
    return _URC_END_OF_STACK;
  if (walk.skip > 0) {
    --walk.skip;
    return _URC_NO_REASON;
  }
  if (walk.count == walk.capacity)
    return _URC_END_OF_STACK;
  walk.address[walk.count] = pc;
  // A return address may already belong to the next line, or the next routine.
  walk.lookup[walk.count] = beforeInstruction ? pc : pc - 1;
  ++walk.count;
  return _URC_NO_REASON;
}

// The active call frames of the calling thread, innermost first, leaving out
// the `skip` innermost after this function's own: where each frame is
// (`address`, a return address for callers) and an address inside its call
// instruction (`lookup`). Returns how many were stored. Not inlined: the
// frame that the walk leaves out first is this one.
[[gnu::noinline]] int walkStack(std::uintptr_t* address, std::uintptr_t* lookup, int capacity,
                                int skip) {
  if (!failures_platform::framesCanBeWalked())
    return 0;
  FrameWalk walk = {address, lookup, capacity, 0, skip + 1};
  _Unwind_Backtrace(collectFrame, &walk);
  return walk.count;
}

void putFrameLine(TextBuffer& line, const char* module, std::uintptr_t address, const char* routine,
                  int lineNumber, const char* source) {
  line.putLeft(module, kModuleColumn.width);
  line.repeat(' ', kGap);
  line.putHex16(address);
  line.repeat(' ', kGap);
  line.putLeft(routine, kRoutineColumn.width);
  line.repeat(' ', kGap);
  char digits[24];
  TextBuffer number(digits, sizeof digits - 1);
  if (lineNumber > 0)
    number.putDecimal(lineNumber);
  else
    number.put(kUnknown);
  digits[number.size()] = '\0';
  line.putRight(digits, kLineColumn.width);
  line.repeat(' ', kGap);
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

// One frame's lines, with the names the debug information gives.
struct FrameLines {
  TextBuffer* out;
  std::size_t capacity;
  const char* module;
  std::uintptr_t address;
  bool room;
};

bool appendNamedLine(void* data, const char* symbol, int lineNumber, const char* source) {
  FrameLines& frame = *static_cast<FrameLines*>(data);
  char routine[256];
  routineName(symbol, routine, sizeof routine);
  char text[kMaxLine];
  TextBuffer line(text, sizeof text);
  putFrameLine(line, frame.module, frame.address, routine, lineNumber, source);
  frame.room = frame.room && appendLine(*frame.out, line, frame.capacity);
  return frame.room;
}

bool appendFrame(TextBuffer& out, std::size_t capacity, const char* module, std::uintptr_t address,
                 std::uintptr_t lookup) {
  FrameLines frame = {&out, capacity, module, address, true};
  if (nameFrame(lookup, appendNamedLine, &frame) > 0)
    return frame.room;
  return appendUnnamedFrame(out, capacity, module, address);
}

}  // namespace

// Not inlined: the one frame that `skip` leaves out is this one.
[[gnu::noinline]] std::size_t appendStackTrace(char* out, std::size_t used, std::size_t capacity) {
  TextBuffer trace(out + used, capacity - used);
  for (const Column& column : {kModuleColumn, kAddressColumn, kRoutineColumn, kLineColumn})
    trace.putLeft(column.title, column.width + kGap);
  trace.putLeft(kSourceColumn.title, kSourceColumn.width);
  trace.put('\n');

  std::uintptr_t address[kMaxFrames];
  std::uintptr_t lookup[kMaxFrames];
  const int count = walkStack(address, lookup, kMaxFrames, 1);
  for (int i = 0; i < count; ++i) {
    if (!appendFrame(trace, capacity - used, moduleOf(lookup[i]), address[i], lookup[i]))
      break;
  }
  return used + trace.size();
}

}  // namespace textio
