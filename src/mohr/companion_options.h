#pragma once

#include "mohr/basis_rotation.h"
#include "mohr/elastic_constants.h"
#include "mohr/panel_values.h"
#include "mohr/plane_circle.h"
#include "mohr/strength_checks.h"

namespace mohr {

// The command line of tensorstate-mohr: --json, --plane, --yield,
// --strengths, --basis, --elastic (each at most once, its value in the next
// argument or after "="), --help, and one folder.
struct CompanionOptions {
  bool help;
  bool json;
  const char* folder;  // nullptr: the current folder
  bool plane;
  Plane planeWhich;
  Strengths strengths;
  bool basis;
  BasisAxes axes;
  bool elastic;
  ElasticSet elasticSet;
};

// Why a command line is refused: the message's reason, then the argument it
// names ("--yield: not a number: " and "abc").
struct OptionRefusal {
  char reason[160];
  const char* argument;
};

// False, with the refusal, for a command line that cannot run. `systemHelp`
// names the system's own help words (Windows: /?), if it has any.
bool parseOptions(int argc, char** argv, CompanionOptions& options, OptionRefusal& refusal,
                  bool (*systemHelp)(const char* argument) = nullptr);

// Options that need a stress, refused where no panel holds one (a strain
// tensor with no conversion, case type 2).
bool optionsApply(const CompanionOptions& options, const MohrValues& values,
                  OptionRefusal& refusal);

}  // namespace mohr
