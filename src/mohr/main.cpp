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
  textio::endProcess(2);
}

// The picture and the table are each gathered whole and written in one
// write; what would pass the end is dropped (neither comes near it).
struct Document {
  static constexpr std::size_t kCapacity = 1 << 20;
  char bytes[kCapacity];
  std::size_t length;
  const char* end;  // each line's end
};

void gatherLine(void* context, const char* bytes, int length) {
  Document& d = *static_cast<Document*>(context);
  const std::size_t endLength = std::strlen(d.end);
  const std::size_t n = static_cast<std::size_t>(length);
  if (d.length + n + endLength > Document::kCapacity)
    return;
  std::memcpy(d.bytes + d.length, bytes, n);
  std::memcpy(d.bytes + d.length + n, d.end, endLength);
  d.length += n + endLength;
}

mohr::MohrValues values;
mohr::MohrAccurate accurate;
Document document;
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
    // Written as the table is: a usage that cannot be written is failure 38.
    textio::attachStandardOutput(kTableUnit);
    textio::writeUnitText(kTableUnit, kUsage, sizeof kUsage - 1);
    textio::finishRun();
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
  // No output is the report beside the input, and at the pause no line of it
  // is a reply.
  textio::keepOutputsApartFrom("RESULTS.DAT");
  textio::openUnit(textio::kInputUnit, "DATOS.DAT", textio::OpenStatus::Old);
  analysis::readInputHead(s);
  analysis::readInputRest(s);
  mohr::computePanels(s, values);
  if (!mohr::optionsApply(options, values, refusal))
    refuseArguments(refusal.reason, refusal.argument);
  mohr::useOptions(options, values);
  mohr::addRowsAfter(mohr::appendOptionRows);

  // The picture is never the input; it takes its name only when the run
  // completes, the table included.
  textio::openUnit(kPictureUnit, "MOHR.SVG", textio::OpenStatus::Replace);
  textio::attachStandardOutput(kTableUnit);
  mohr::computeAllAccurate(values, accurate);
  // The picture is one record: its lines end in CR LF, the last one's is the
  // record's own.
  document.end = "\r\n";
  document.length = 0;
  mohr::writePicture(values, accurate, gatherLine, &document);
  textio::appendRecord(kPictureUnit, document.bytes, document.length - 2);
  document.end = "\n";
  document.length = 0;
  if (options.json)
    mohr::writeJson(values, accurate, gatherLine, &document);
  else
    mohr::writeValueTable(values, accurate, gatherLine, &document);
  textio::writeUnitText(kTableUnit, document.bytes, document.length);
  textio::finishRun();
}
