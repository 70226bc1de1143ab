/*
 * Turns the results of each stage into report records by filling the slots of the text tables. The
 * public functions choose records from the common table or from the table of the pass's kind, and
 * nearly all go through write and writeFilled to the fixed or the free-format writer. Nothing is
 * kept between calls, so the report's order is simply the order of the calls. Values meet their
 * slots by position alone, so each list of values here must follow the slots in report_texts.cpp.
 */
#include "analysis/report.h"

#include <initializer_list>
#include <limits>

#include "analysis/report_texts.h"
#include "textio/writers/fixed_layout_writer.h"
#include "textio/writers/free_format_writer.h"

namespace analysis {
namespace {

using textio::RecordItem;

const CommonTexts& common = kCommonTexts;

const KindTexts& texts(const PassWording& wording) {
  return *wording.kind->texts;
}

// One record of the table, its slots filled from the wording (nullptr for a
// record that has none, only texts and values) and, in order, from `values`.
void writeFilled(const RecordText& record, const PassWording* wording,
                 std::initializer_list<float> values) {
  // A negative count writes nothing at all, unlike emptyRecord, which still hands the writer a
  // record. Callers can thus write a record such as unitsLine for either kind without testing
  // which one they have.
  if (record.count < 0)
    return;
  RecordItem items[RecordText::kMaxPieces];
  // Advances only at a Value slot, so texts, names and units between two values use up none of
  // them.
  const float* value = values.begin();
  for (int i = 0; i < record.count; ++i) {
    const RecordPiece& piece = record.pieces[i];
    switch (piece.kind) {
      case RecordPiece::Kind::Text:
        items[i] = RecordItem::ofText(piece.text, piece.length);
        break;
      case RecordPiece::Kind::Units:
        // The label goes out with its fixed length of ten bytes and is not measured. This slot and
        // both name slots need a wording, so a record holding one of them must not be written
        // through the overload that passes nullptr.
        items[i] = RecordItem::ofText(wording->units, kUnitsLength);
        break;
      case RecordPiece::Kind::Name:
        items[i] = RecordItem::ofText(texts(*wording).name, kTensorNameLength);
        break;
      case RecordPiece::Kind::ConvertedName:
        // The name comes from the kind that Hooke's law gives, not from the pass's own: a stress
        // pass writes "DEFORMACIONES" here.
        items[i] = RecordItem::ofText(wording->kind->converted->texts->name, kTensorNameLength);
        break;
      case RecordPiece::Kind::Value:
        // A slot with no value left gets NaN instead of a read past the list. Surplus values are
        // ignored, which writeNormalAndShear and writeConvertedTensor rely on when they hand the
        // same list to records with different numbers of slots.
        items[i] = RecordItem::ofReal(
            value != values.end() ? *value++ : std::numeric_limits<float>::quiet_NaN());
        break;
    }
  }
  // Only the first count items have been filled, so that count, and not the size of the array,
  // goes to the writer.
  if (record.layout != nullptr)
    textio::writeFixedRecord(*record.layout, items, record.count);
  else
    textio::writeRecord(items, record.count);
}

void write(const RecordText& record, const PassWording& wording,
           std::initializer_list<float> values = {}) {
  writeFilled(record, &wording, values);
}

// A record without slots, the same in every pass's wording.
void write(const RecordText& record, std::initializer_list<float> values = {}) {
  writeFilled(record, nullptr, values);
}

void emptyRecord() {
  textio::writeRecord(nullptr, 0);
}

void writeTensorRows(const RecordText& row, const PassWording& wording, const Tensor3& t) {
  for (int i = 1; i <= 3; ++i)
    write(row, wording, {t(i, 1), t(i, 2), t(i, 3)});
}

void writeUnitVector(const PassWording& wording, const Vector3& unit) {
  write(common.unitVector, wording, {unit(1), unit(2), unit(3)});
}

void writeComponents(const PassWording& wording, const Vector3& s) {
  for (int i = 1; i <= 3; ++i)
    write(common.component, wording, {s(i)});
}

// The normal and shear parts, the same in both directions' sections.
void writeNormalAndShear(const PassWording& wording, const DirectionParts& parts) {
  write(texts(wording).normalPart, wording, {parts.normal});
  // Both values are handed over for either kind. The stress record has one slot and drops gamma;
  // the strain record has two, so a shear of 0.002 is followed by a gamma of 0.004.
  write(texts(wording).shearPart, wording, {parts.shear, parts.gamma});
}

}  // namespace

void writeVersionRecord(const char* versionText) {
  // Built directly from two texts because the version text arrives at run time and no slot kind
  // stands for it.
  const RecordItem items[] = {
      RecordItem::ofText(common.versionTitle.text, common.versionTitle.length),
      RecordItem::ofText(versionText, kVersionLength)};
  textio::writeRecord(items, 2);
}

void writeOpeningSection(const PassWording& wording, const Tensor3& tensor) {
  write(common.title, wording);
  write(texts(wording).unitsLine, wording);
  writeTensorRows(common.inputTensorRow, wording, tensor);
  write(common.unitVectorTitle, wording);
}

void writeFirstDirection(const PassWording& wording, const FirstDirection& first) {
  const KindTexts& kind = texts(wording);
  write(kind.firstDirectionTitle, wording);
  writeUnitVector(wording, first.unit);
  write(kind.firstVectorTitle, wording);
  writeComponents(wording, first.vector);
  write(kind.firstPartsTitle, wording);
  write(kind.magnitude, wording, {first.parts.magnitude});
  writeNormalAndShear(wording, first.parts);
  emptyRecord();
}

void writePolynomial(const Polynomial& polynomial) {
  // Its two records have no slot but the values: the same for either kind.
  write(common.polynomialTitle);
  write(common.polynomial, {polynomial.firstInvariant, polynomial.c2, polynomial.c3});
}

void writePrincipalValues(const PassWording& wording, const PrincipalValues& principal) {
  emptyRecord();
  write(common.principalTitle, wording);
  for (int k = 0; k < 3; ++k) {
    const float* angle = principal.angle[k];
    // The value and its angles are already in rank order, so k is the rank and not a column of the
    // directions. The list matches the record's slots: the value first, then the angles to x, y
    // and z.
    write(k == 0 ? texts(wording).firstPrincipalLine : texts(wording).principalLine, wording,
          {principal.value[k], angle[0], angle[1], angle[2]});
  }
}

void writeMaximumShear(const PassWording& wording, const PrincipalValues& principal) {
  emptyRecord();
  write(texts(wording).maximumShear, wording, {principal.maximumShear});
  emptyRecord();
}

void writeSecondDirection(const PassWording& wording, const SecondDirection& second) {
  const KindTexts& kind = texts(wording);
  write(common.rule, wording);
  write(common.principalTensorTitle, wording);
  write(kind.secondDirectionTitle, wording);
  writeUnitVector(wording, second.unit);
  write(kind.secondVectorTitle, wording);
  writeComponents(wording, second.vector);
  write(kind.secondPartsTitle, wording);
  writeNormalAndShear(wording, second.parts);
}

void writeElasticConstants(const PassWording& wording, const ElasticSection& elastic) {
  write(common.rule, wording);
  write(common.elasticTitle, wording);
  emptyRecord();
  write(common.elasticProperties, wording);
  write(common.youngModulus, wording, {elastic.youngModulus});
  write(common.shearModulus, wording, {elastic.shearModulus});
  write(common.poissonRatio, wording, {elastic.poissonRatio});
  write(common.lame, wording, {elastic.lame});
  emptyRecord();
}

void writeConvertedTensor(const PassWording& wording, const Conversion& conversion) {
  // All three entries are tried for either kind. Stress writes two titles, neither with a value
  // slot, and skips the third; strain writes three, and only the second takes I1.
  for (const RecordText& record : texts(wording).conversion)
    write(record, wording, {conversion.firstInvariant});
  // The wording is still that of the tensor converted from. That does no harm to these rows, since
  // their record has value slots only.
  writeTensorRows(common.derivedTensorRow, wording, conversion.converted);
}

}  // namespace analysis
