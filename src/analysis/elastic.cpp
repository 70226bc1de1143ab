// Provisional: the conversion is being built.
#include "analysis/elastic.h"

namespace analysis {

ElasticModuli elasticModuli(float, float) { return {}; }
float lameConstant(float, float) { return 0; }
CaseType convertTensor(CaseType caseType, const PassStart&, float, float, const ElasticModuli&,
                       Tensor3&) {
  return caseType == 3 ? 4 : 3;
}

}  // namespace analysis
