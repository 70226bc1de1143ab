#include "analysis/pass_sequence.h"

#include <limits>

namespace analysis {

void runPasses(RunState& s, StageDone stageDone, void* context) {
  unitVector(s.firstVector, s.unitFirst);
  s.moduli = convertsTensor(s.caseType)
                 ? elasticModuli(s.youngModulus, s.poissonRatio)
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
    if (!convertsTensor(s.caseType))
      return;

    pass.elastic = elasticSection(s.youngModulus, s.poissonRatio, s.moduli);
    pass.conversion =
        convertPassTensor(*pass.kind, pass.first.start, s.youngModulus, s.poissonRatio, s.moduli);
    stageDone(context, s, PassStage::Conversion);
    // The converted tensor and its kind make the next pass, whole.
    s.caseType = pass.conversion.kind->convertingCase;
    if (++s.conversionsDone == 2)
      return;
    s.tensor = pass.conversion.converted;
    pass.kind = pass.conversion.kind;
  }
}

}  // namespace analysis
