// tensorstate-mohr: the Mohr circles of the tensors that tensorstate analyses,
// from the same DATOS.DAT and the same computations, as MOHR.SVG beside it,
// with the table of values on standard output.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "analysis/input_file.h"
#include "analysis/run_state.h"
#include "mohr/pass_adapter.h"
#include "mohr/svg_picture.h"
#include "mohr/value_table.h"
#include "startup/fp_mode.h"
#include "startup/surroundings.h"
#include "textio/failures/console_events.h"
#include "textio/units/units.h"

namespace {

// DATOS.DAT is unit 1 as in tensorstate; the picture has a unit of its own.
constexpr int kPictureUnit = 3;

constexpr char kUsage[] =
    "Usage: tensorstate-mohr [--json] [FOLDER]\n"
    "Reads DATOS.DAT in FOLDER (default: the current folder), writes the Mohr circles\n"
    "to MOHR.SVG beside it and prints the principal values and the values derived\n"
    "from them on standard output, as a table or, with --json, as JSON.\n"
    "RESULTS.DAT and DATOS.DAT are left as they are.\n";

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;  // the table is lost, the picture is already complete
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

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
  writeAll(2, message, length);
  const char* firstLineEnd = std::strchr(kUsage, '\n');
  writeAll(2, kUsage, static_cast<std::size_t>(firstLineEnd - kUsage) + 1);
  _exit(2);
}

void pictureLine(void*, const char* bytes, int length) {
  textio::appendRecord(kPictureUnit, bytes, static_cast<std::size_t>(length));
}

void tableLine(void*, const char* bytes, int length) {
  char line[mohr::TextLine::kCapacity + 1];
  std::memcpy(line, bytes, static_cast<std::size_t>(length));
  line[length] = '\n';
  writeAll(1, line, static_cast<std::size_t>(length) + 1);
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
      writeAll(1, kUsage, sizeof kUsage - 1);
      return 0;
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
  if (folder != nullptr && chdir(folder) != 0)
    refuseArguments("no such folder: ", folder);

  textio::startConsoleEvents();
  analysis::RunState& s = analysis::runState;
  textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  analysis::readInputHead(s);
  analysis::readInputRest(s);
  mohr::computePanels(s, values);

  textio::openUnit(kPictureUnit, "MOHR.SVG", textio::OpenStatus::Replace);
  mohr::writePicture(values, pictureLine, nullptr);
  if (json)
    mohr::writeJson(values, tableLine, nullptr);
  else
    mohr::writeValueTable(values, tableLine, nullptr);
  textio::finishRun();
}
