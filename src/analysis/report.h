#pragma once

#include "analysis/pass_stages.h"
#include "analysis/tensor_kind.h"

namespace analysis {

// What a pass's records are worded by: the kind of its tensor and the run's
// units label (kUnitsLength bytes), which the stresses, E, G and lambda carry.
struct PassWording {
  const TensorKind* kind;
  const char* units;
};

// The records of "RESULTS.DAT", one function per group of records, each
// called the moment its values exist, in the wording of the pass's kind.

// The version record, first of every report (kVersionLength bytes).
void writeVersionRecord(const char* versionText);

// Title, units (a stress tensor only), the tensor as read, "VECTOR UNITARIO".
void writeOpeningSection(const PassWording& wording, const Tensor3& tensor);

// The first direction: unit vector, the vector on it and its parts.
void writeFirstDirection(const PassWording& wording, const FirstDirection& first);

// The characteristic polynomial.
void writePolynomial(const Polynomial& polynomial);

// The title of the ordered principal values and one line for each, largest
// first, with the angles of its direction.
void writePrincipalValues(const PassWording& wording, const PrincipalValues& principal);

// The maximum shear, between its empty records.
void writeMaximumShear(const PassWording& wording, const PrincipalValues& principal);

// The principal tensor's second direction: unit vector, vector and parts.
void writeSecondDirection(const PassWording& wording, const SecondDirection& second);

// The elastic constants, before a conversion.
void writeElasticConstants(const PassWording& wording, const ElasticSection& elastic);

// The converted tensor, titled by the kind it was converted from.
void writeConvertedTensor(const PassWording& wording, const Conversion& conversion);

}  // namespace analysis
