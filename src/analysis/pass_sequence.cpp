#include "analysis/pass_sequence.h"

#include <limits>

namespace analysis {
namespace {

// The second pass: the first's converted tensor, of the kind Hooke's law
// gave, together.
void beginConvertedPass(RunState& s) {
  s.tensor = s.pass.conversion.converted;
  s.pass.kind = s.pass.conversion.kind;
}

}  // namespace

void runPasses(RunState& s, StageDone stageDone, void* context) {
  // The case type, as read, says what the run does; each pass's kind says
  // what it analyses.
  const bool converting = convertsTensor(s.caseType);
  unitVector(s.firstVector, s.unitFirst);
  s.moduli = converting ? elasticModuli(s.youngModulus, s.poissonRatio)
                        : ElasticModuli{0.0f, 0.0f, std::numeric_limits<float>::infinity()};

  PassResults& pass = s.pass;
  pass.kind = &kindOfCase(s.caseType);
  for (;;) {
    pass.first = analyseFirstDirection(s.tensor, s.unitFirst);
    stageDone(context, s, PassStage::FirstDirection);
    pass.polynomial = characteristicPolynomial(pass.first.start);
    stageDone(context, s, PassStage::Polynomial);
    pass.principal = solvePrincipalValues(s.tensor);
    stageDone(context, s, PassStage::PrincipalValues);
    pass.second = analyseSecondDirection(s.tensor, pass.principal, s.secondVector);
    stageDone(context, s, PassStage::SecondDirection);
    if (!converting)
      return;

    pass.elastic = elasticSection(s.youngModulus, s.poissonRatio, s.moduli);
    pass.conversion =
        convertPassTensor(*pass.kind, pass.first.start, s.youngModulus, s.poissonRatio, s.moduli);
    stageDone(context, s, PassStage::Conversion);
    if (++s.conversionsDone == 2)
      return;
    beginConvertedPass(s);
  }
}

}  // namespace analysis
