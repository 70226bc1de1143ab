// tensorstate-mohr: the Mohr circles of the tensors that tensorstate analyses,
// from the same DATOS.DAT and the same computations, as MOHR.SVG beside it,
// with the table of values on standard output.
#include <cstring>

#include "analysis/input_file.h"
#include "analysis/run_state.h"
#include "mohr/companion_options.h"
#include "mohr/option_rows.h"
#include "mohr/pass_adapter.h"
#include "mohr/platform.h"
#include "mohr/svg_picture.h"
#include "mohr/value_table.h"
#include "startup/fp_mode.h"
#include "startup/surroundings.h"
#include "textio/failures/console_events.h"
#include "textio/failures/whole_write.h"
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
    "Usage: tensorstate-mohr [--json] [--plane xy|yz|zx] [--yield S] [--strengths St,Sc]\n"
    "                        [--basis X1,X2,X3,Y1,Y2,Y3] [--elastic A=a,B=b] [FOLDER]\n"
    "Reads DATOS.DAT in FOLDER (default: the current folder), writes the Mohr circles\n"
    "to MOHR.SVG beside it and prints the principal values and the values derived\n"
    "from them on standard output, as a table or, with --json, as JSON.\n"
    "  --plane P        the Mohr circle of plane P, a second picture, and its rows\n"
    "  --yield S        factors of safety by von Mises, Tresca, maximum normal stress\n"
    "  --strengths T,C  and by Mohr-Coulomb for tensile and compressive strengths\n"
    "  --basis ...      the tensor in the basis of the axes x' and y' (z' = x' x y')\n"
    "  --elastic A=a,B=b  all of E, nu, G, K, lambda, M from any two of them\n"
    "RESULTS.DAT and DATOS.DAT are left as they are.\n";

// "tensorstate-mohr: REASON ARGUMENT" and the usage line, the argument cut
// with an ellipsis where the message would be too long.
[[noreturn]] void refuseArguments(const char* reason, const char* word) {
  const char* argument = mohr::platform::spellForMessage(word);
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
  // The usage lines, up to the description.
  const char* usageEnd = std::strstr(kUsage, "\nReads ");
  writeStandard(StandardStream::Error, kUsage, static_cast<std::size_t>(usageEnd - kUsage) + 1);
  mohr::platform::endProcess(2);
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
mohr::CompanionOptions options;

}  // namespace

int main(int argc, char** argv) {
  startup::prepareSurroundings();
  startup::setFloatingPointMode();
  argv = mohr::platform::commandWords(argc, argv);
  mohr::OptionRefusal refusal;
  if (!mohr::parseOptions(argc, argv, options, refusal, mohr::platform::isSystemHelpRequest))
    refuseArguments(refusal.reason, refusal.argument);
  if (options.help) {
    writeStandard(StandardStream::Output, kUsage, sizeof kUsage - 1);
    return 0;
  }
  const char* folder = options.folder;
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
  textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  analysis::readInputHead(s);
  analysis::readInputRest(s);
  mohr::computePanels(s, values);
  if (!mohr::optionsApply(options, values, refusal))
    refuseArguments(refusal.reason, refusal.argument);
  mohr::useOptions(options, values);
  mohr::addRowsAfter(mohr::appendOptionRows);

  // The picture is never the input, nor the report beside it; it takes its
  // name only when the run completes, the table included.
  textio::keepOutputsApartFrom("RESULTS.DAT");
  textio::openUnit(kPictureUnit, "MOHR.SVG", textio::OpenStatus::Replace);
  textio::attachStandardOutput(kTableUnit);
  mohr::writePicture(values, pictureLine, nullptr);
  if (options.json)
    mohr::writeJson(values, tableLine, nullptr);
  else
    mohr::writeValueTable(values, tableLine, nullptr);
  textio::finishRun();
}
