#pragma once

#include "analysis/elastic.h"
#include "analysis/run_state.h"
#include "analysis/tensor_pass.h"

namespace analysis {

// The records of "RESULTS.DAT", one function per group of records, each
// called the moment its values exist. The wording follows `caseType`: stress
// texts when it is 1 or 3; the principal value lines use the strain layout
// when it is 2 or 4.

// The version record, first of every report.
void writeVersionRecord(const RunState& state);

// Title, units (case types 1 and 3), the tensor as read, "VECTOR UNITARIO".
void writeOpeningSection(const RunState& state);

// The first direction: unit vector, the vector on it and its parts.
void writeFirstDirection(const RunState& state, const DirectionParts& parts);

// The characteristic polynomial.
void writePolynomial(const Polynomial& polynomial);

// One ordered principal value and the angles of its direction; `line` is 1
// for the largest, 2 for the middle and 3 for the smallest.
void writePrincipalLine(const RunState& state, int line, float value, const float angle[3]);

// The title of the ordered principal values.
void writePrincipalTitle(const RunState& state);

// The maximum shear, between its empty records.
void writeMaximumShear(const RunState& state, float maximumShear);

// The principal tensor's second direction: unit vector, vector and parts.
void writeSecondDirection(const RunState& state, const Vector3& unitSecond,
                          const DirectionParts& parts);

// The elastic constants, before a conversion.
void writeElasticConstants(const RunState& state, float lame);

// The converted tensor; `fromStress` tells strain from stress (case type 3).
void writeConvertedTensor(const RunState& state, bool fromStress);

}  // namespace analysis
