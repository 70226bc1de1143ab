#include "analysis/input_file.h"

#include "textio/failures/failure.h"
#include "textio/reader/value_reader.h"
#include "textio/units/units.h"

namespace analysis {
namespace {

using numeric::stored;
using textio::ReadItem;

// A request with no items consumes one record, whatever it holds.
void skipRecord() {
  textio::readValues(nullptr, 0);
}

void readVector(Vector3& v) {
  const ReadItem items[] = {ReadItem::real(stored(v(1))), ReadItem::real(stored(v(2))),
                            ReadItem::real(stored(v(3)))};
  textio::readValues(items, 3);
}

void readTensorRow(Tensor3& t, int row) {
  const ReadItem items[] = {ReadItem::real(stored(t(row, 1))), ReadItem::real(stored(t(row, 2))),
                            ReadItem::real(stored(t(row, 3)))};
  textio::readValues(items, 3);
}

}  // namespace

void readInputHead(RunState& state) {
  for (int i = 0; i < 5; ++i)
    skipRecord();

  const ReadItem caseItem = ReadItem::integer(state.caseType);
  textio::readValues(&caseItem, 1);
  // Everything after the input expects a case type of 1 to 4; a null value
  // leaves the zero of the initial state and is refused the same way.
  if (state.caseType < 1 || state.caseType > 4)
    textio::reportFailure(textio::kConversionError, textio::kInputUnit);

  skipRecord();
  const ReadItem unitsItem = ReadItem::text(state.units, kUnitsLength);
  textio::readValues(&unitsItem, 1);

  skipRecord();
  for (int row = 1; row <= 3; ++row)
    readTensorRow(state.tensor, row);
}

void readInputRest(RunState& state) {
  skipRecord();
  readVector(state.firstVector);
  skipRecord();
  readVector(state.secondVector);
  if (convertsTensor(state.caseType)) {
    skipRecord();
    const ReadItem items[] = {ReadItem::real(state.youngModulus),
                              ReadItem::real(state.poissonRatio)};
    textio::readValues(items, 2);
  }
}

}  // namespace analysis
