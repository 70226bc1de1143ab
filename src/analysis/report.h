#pragma once

#include "analysis/pass.h"
#include "analysis/run_state.h"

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
void writeFirstDirection(const RunState& state, const FirstDirection& first);

// The characteristic polynomial.
void writePolynomial(const Polynomial& polynomial);

// The title of the ordered principal values and one line for each, largest
// first, with the angles of its direction.
void writePrincipalValues(const RunState& state, const PrincipalValues& principal);

// The maximum shear, between its empty records.
void writeMaximumShear(const RunState& state, const PrincipalValues& principal);

// The principal tensor's second direction: unit vector, vector and parts.
void writeSecondDirection(const RunState& state, const SecondDirection& second);

// The elastic constants, before a conversion.
void writeElasticConstants(const RunState& state, const ElasticSection& elastic);

// The converted tensor, titled by the way it was converted.
void writeConvertedTensor(const RunState& state, const Conversion& conversion);

}  // namespace analysis
