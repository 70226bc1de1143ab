// tensorstate-mohr: the Mohr circles of the tensors that tensorstate analyses,
// from the same DATOS.DAT and the same computations, as MOHR.SVG beside it,
// with the table of values on standard output.
#include <cstring>

#include "analysis/input_file.h"
#include "analysis/run_state.h"
#include "mohr/pass_adapter.h"
#include "mohr/platform.h"
#include "mohr/svg_picture.h"
#include "mohr/value_table.h"
#include "startup/fp_mode.h"
#include "startup/surroundings.h"
#include "textio/failures/console_events.h"
#include "textio/failures/failure.h"
#include "textio/failures/standard_streams.h"
#include "textio/units/units.h"

namespace {

using textio::StandardStream;

// DATOS.DAT is unit 1 as in tensorstate; the picture and the table (on
// standard output) have units of their own.
constexpr int kPictureUnit = 3;
constexpr int kTableUnit = 4;

// For the messages before the run, which have no unit: what cannot be
// written is lost.
void writeStandard(StandardStream stream, const char* bytes, std::size_t length) {
  (void)textio::writeWhole(stream, bytes, length);
}

constexpr char kUsage[] =
    "Usage: tensorstate-mohr [--json] [FOLDER]\n"
    "Reads DATOS.DAT in FOLDER (default: the current folder), writes the Mohr circles\n"
    "to MOHR.SVG beside it and prints the principal values and the values derived\n"
    "from them on standard output, as a table or, with --json, as JSON.\n"
    "RESULTS.DAT and DATOS.DAT are left as they are.\n";

// "tensorstate-mohr: REASON ARGUMENT" and the usage line, the argument cut
// with an ellipsis where the message would be too long.
[[noreturn]] void refuseArguments(const char* reason, const char* argument) {
  char message[512];
  std::size_t length = 0;
  auto put = [&](const char* piece, std::size_t n) {
    std::memcpy(message + length, piece, n);
    length += n;
  };
  constexpr char kProgram[] = "tensorstate-mohr: ";
  constexpr char kEllipsis[] = "...";
  put(kProgram, sizeof kProgram - 1);
  put(reason, std::strlen(reason));
  const std::size_t room = sizeof message - length - 1;  // the LF
  const std::size_t n = std::strlen(argument);
  if (n <= room) {
    put(argument, n);
  } else {
    put(argument, room - (sizeof kEllipsis - 1));
    put(kEllipsis, sizeof kEllipsis - 1);
  }
  put("\n", 1);
  writeStandard(StandardStream::Error, message, length);
  const char* firstLineEnd = std::strchr(kUsage, '\n');
  writeStandard(StandardStream::Error, kUsage, static_cast<std::size_t>(firstLineEnd - kUsage) + 1);
  textio::endProcess(2);
}

void pictureLine(void*, const char* bytes, int length) {
  textio::appendRecord(kPictureUnit, bytes, static_cast<std::size_t>(length));
}

void tableLine(void*, const char* bytes, int length) {
  char line[mohr::TextLine::kCapacity + 1];
  std::memcpy(line, bytes, static_cast<std::size_t>(length));
  line[length] = '\n';
  textio::writeUnitText(kTableUnit, line, static_cast<std::size_t>(length) + 1);
}

mohr::MohrValues values;

}  // namespace

int main(int argc, char** argv) {
  startup::prepareSurroundings();
  startup::setFloatingPointMode();
  bool json = false;
  const char* folder = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      // Written as the table is: a usage that cannot be written is failure 38.
      textio::attachStandardOutput(kTableUnit);
      textio::writeUnitText(kTableUnit, kUsage, sizeof kUsage - 1);
      textio::finishRun();
    }
    if (std::strcmp(argument, "--json") == 0 && !json) {
      json = true;
      continue;
    }
    if (argument[0] == '-')
      refuseArguments("unknown option: ", argument);
    if (folder != nullptr)
      refuseArguments("more than one argument: ", argument);
    folder = argument;
  }
  if (folder != nullptr) {
    switch (mohr::platform::changeFolder(folder)) {
      case mohr::platform::FolderRefusal::None:
        break;
      case mohr::platform::FolderRefusal::NotAFolder:
        refuseArguments("not a folder: ", folder);
      case mohr::platform::FolderRefusal::NoEntry:
        refuseArguments("cannot enter: ", folder);
      case mohr::platform::FolderRefusal::Missing:
        refuseArguments("no such folder: ", folder);
    }
  }

  textio::startConsoleEvents();
  analysis::RunState& s = analysis::runState;
  // No output is the report beside the input, and at the pause no line of it
  // is a reply.
  textio::keepOutputsApartFrom("RESULTS.DAT");
  textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  analysis::readInputHead(s);
  analysis::readInputRest(s);
  mohr::computePanels(s, values);

  // The picture is never the input; it takes its name only when the run
  // completes, the table included.
  textio::openUnit(kPictureUnit, "MOHR.SVG", textio::OpenStatus::Replace);
  textio::attachStandardOutput(kTableUnit);
  mohr::writePicture(values, pictureLine, nullptr);
  if (json)
    mohr::writeJson(values, tableLine, nullptr);
  else
    mohr::writeValueTable(values, tableLine, nullptr);
  textio::finishRun();
}
