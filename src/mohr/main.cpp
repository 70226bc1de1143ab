// tensorstate-mohr: the Mohr circles of the tensors that tensorstate analyses,
// from the same DATOS.DAT and the same computations, as MOHR.SVG beside it,
// with the table of values on standard output.
#include <cstring>
#include <initializer_list>

#include "analysis/input_file.h"
#include "analysis/run_state.h"
#include "mohr/pass_adapter.h"
#include "mohr/platform.h"
#include "mohr/svg_picture.h"
#include "mohr/value_table.h"
#include "startup/fp_mode.h"
#include "startup/surroundings.h"
#include "textio/failures/console_events.h"
#include "textio/units/units.h"

namespace {

using mohr::platform::Stream;
using mohr::platform::writeStandard;

// DATOS.DAT is unit 1 as in tensorstate; the picture has a unit of its own.
constexpr int kPictureUnit = 3;

constexpr char kUsage[] =
    "Usage: tensorstate-mohr [FOLDER]\n"
    "Reads DATOS.DAT in FOLDER (default: the current folder), writes the Mohr circles\n"
    "to MOHR.SVG beside it and prints the principal values and the values derived\n"
    "from them on standard output. RESULTS.DAT and DATOS.DAT are left as they are.\n";

[[noreturn]] void refuseArguments(const char* reason, const char* argument) {
  char message[512];
  std::size_t length = 0;
  for (const char* piece : {"tensorstate-mohr: ", reason, argument, "\n"}) {
    const std::size_t n = std::strlen(piece);
    if (length + n < sizeof message) {
      std::memcpy(message + length, piece, n);
      length += n;
    }
  }
  writeStandard(Stream::Error, message, length);
  const char* firstLineEnd = std::strchr(kUsage, '\n');
  writeStandard(Stream::Error, kUsage, static_cast<std::size_t>(firstLineEnd - kUsage) + 1);
  mohr::platform::endProcess(2);
}

void pictureLine(void*, const char* bytes, int length) {
  textio::appendRecord(kPictureUnit, bytes, static_cast<std::size_t>(length));
}

void tableLine(void*, const char* bytes, int length) {
  char line[mohr::TextLine::kCapacity + 1];
  std::memcpy(line, bytes, static_cast<std::size_t>(length));
  line[length] = '\n';
  writeStandard(Stream::Output, line, static_cast<std::size_t>(length) + 1);
}

mohr::MohrValues values;

}  // namespace

int main(int argc, char** argv) {
  startup::prepareSurroundings();
  startup::setFloatingPointMode();
  if (argc > 2)
    refuseArguments("more than one argument: ", argv[2]);
  if (argc == 2) {
    const char* argument = argv[1];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      writeStandard(Stream::Output, kUsage, sizeof kUsage - 1);
      return 0;
    }
    if (argument[0] == '-')
      refuseArguments("unknown option: ", argument);
    if (!mohr::platform::changeFolder(argument))
      refuseArguments("no such folder: ", argument);
  }

  textio::startConsoleEvents();
  analysis::RunState& s = analysis::runState;
  textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  analysis::readInputHead(s);
  analysis::readInputRest(s);
  mohr::computePanels(s, values);

  textio::openUnit(kPictureUnit, "MOHR.SVG", textio::OpenStatus::Replace);
  mohr::writePicture(values, pictureLine, nullptr);
  mohr::writeValueTable(values, tableLine, nullptr);
  textio::finishRun();
}
