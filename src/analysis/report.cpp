#include "analysis/report.h"

#include <cstddef>

#include "textio/writers/fixed_layout_writer.h"
#include "textio/writers/free_format_writer.h"
#include "textio/writers/layouts.h"

namespace analysis {
namespace {

using textio::FixedItem;
using textio::FreeFormatItem;
using textio::writeFixedRecord;
using textio::writeRecord;

// A text item of a literal, its length being the literal's without the NUL.
// The report's texts are ISO-8859-1: \xD3 is Ó, \xCD is Í and \xF3 is ó.
template <std::size_t N>
FreeFormatItem text(const char (&literal)[N]) {
  return FreeFormatItem::ofText(literal, static_cast<int>(N - 1));
}

FreeFormatItem real(float value) {
  return FreeFormatItem::ofReal(value);
}

FreeFormatItem units(const RunState& state) {
  return FreeFormatItem::ofText(state.units, kUnitsLength);
}

FreeFormatItem tensorName(const RunState& state) {
  return FreeFormatItem::ofText(state.tensorName, kTensorNameLength);
}

FreeFormatItem convertedName(const RunState& state) {
  return FreeFormatItem::ofText(state.convertedName, kTensorNameLength);
}

void emptyRecord() {
  writeRecord(nullptr, 0);
}

constexpr char kRule[] = "_________________________";

void writeTensorRows(const textio::FixedLayout& layout, const Tensor3& t) {
  for (int i = 1; i <= 3; ++i)
    writeFixedRecord(layout, {FixedItem::ofReal(t(i, 1)), FixedItem::ofReal(t(i, 2)),
                              FixedItem::ofReal(t(i, 3))});
}

void writeUnitVector(const Vector3& n) {
  writeFixedRecord(textio::LayoutUnitVector,
                   {FixedItem::ofReal(n(1)), text("i+"), FixedItem::ofReal(n(2)), text("j+"),
                    FixedItem::ofReal(n(3)), text("k")});
}

void writeComponents(const Vector3& s) {
  for (int i = 1; i <= 3; ++i)
    writeRecord({real(s(i))});
}

// The normal and shear parts, the same in both directions' sections.
void writeNormalAndShear(const RunState& state, const DirectionParts& parts) {
  if (stressWording(state.caseType)) {
    writeRecord({text("SIGMA n="), real(parts.normal), units(state)});
    writeRecord({text("TAO n="), real(parts.shear), units(state)});
  } else {
    writeRecord({text("DEF NORMAL="), real(parts.normal)});
    writeRecord({text("ETHETA="), real(parts.shear), text(";  GAMMA="), real(parts.gamma)});
  }
}

}  // namespace

void writeVersionRecord(const RunState& state) {
  writeRecord({text("VERSI\xD3N DEL D\xCD"
                    "A:"),
               FreeFormatItem::ofText(state.versionText, kVersionLength)});
}

void writeOpeningSection(const RunState& state) {
  writeRecord({text("RESOLVIENDO PARA EL TENSOR  "), tensorName(state)});
  if (stressWording(state.caseType))
    writeRecord({text("unidades:"), units(state)});
  writeTensorRows(textio::LayoutInputTensorRow, state.tensor);
  writeRecord({text("VECTOR UNITARIO")});
}

void writeFirstDirection(const RunState& state, const FirstDirection& first) {
  const bool stress = stressWording(state.caseType);
  if (stress)
    writeRecord({text("VECTOR NORMAL AL PLANO n")});
  else
    writeRecord({text("VECTOR DIRECCI\xD3N e")});
  writeUnitVector(first.unit);
  if (stress)
    writeRecord(
        {text("Vector Esfuerzo "), units(state), text(" EN LA DIRECCION NORMAL AL PLANO n")});
  else
    writeRecord({text("Vector Deformaci\xF3n EN LA DIRECCION DE e")});
  writeComponents(first.vector);
  if (stress) {
    writeRecord({text("LOS ESFUERZOS NORMAL Y CORTANTE ACTUANDO EN EL PLANO CUYA NORMAL ES n :")});
    writeRecord(
        {text("MAGNITUD DEL VECTOR ESFUERZO s="), real(first.parts.magnitude), units(state)});
  } else {
    writeRecord({text("LAS DEFORMACIONES LINEAL Y ANGULAR ACTUANDO EN LA DIRECCI\xD3N e:")});
    writeRecord({text("def="), real(first.parts.magnitude)});
  }
  writeNormalAndShear(state, first.parts);
  emptyRecord();
}

void writePolynomial(const Polynomial& polynomial) {
  writeRecord({text("POLINOMIO CARACTERISTICO")});
  writeFixedRecord(
      textio::LayoutPolynomial,
      {text("-S^3+"), FixedItem::ofReal(polynomial.firstInvariant), text(" S^2 +"),
       FixedItem::ofReal(polynomial.c2), text(" S +"), FixedItem::ofReal(polynomial.c3)});
}

void writePrincipalValues(const RunState& state, const PrincipalValues& principal) {
  emptyRecord();
  writeRecord({tensorName(state), text(" PRINCIPALES ORDENADOS")});
  for (int k = 0; k < 3; ++k) {
    const FixedItem p = FixedItem::ofReal(principal.value[k]);
    const FixedItem a1 = FixedItem::ofReal(principal.angle[k][0]);
    const FixedItem a2 = FixedItem::ofReal(principal.angle[k][1]);
    const FixedItem a3 = FixedItem::ofReal(principal.angle[k][2]);
    if (strainLayout(state.caseType)) {
      // The first line's text is one blank longer, so it sits one column left.
      const FixedItem direction = k == 0 ? text(" EN LA DIRECCION ") : text(" EN LA DIRECCION");
      writeFixedRecord(textio::LayoutStrainPrincipal, {p, direction, a1, a2, a3});
    } else {
      writeFixedRecord(textio::LayoutStressPrincipal,
                       {p, units(state), text(" EN LA DIRECCION"), a1, a2, a3});
    }
  }
}

void writeMaximumShear(const RunState& state, const PrincipalValues& principal) {
  emptyRecord();
  if (stressWording(state.caseType))
    writeRecord(
        {text("ESFUERZO"), text(" CORTARTE MAX"), real(principal.maximumShear), units(state)});
  else
    writeRecord({text("DEFORMACI\xD3N"), text(" ANGULAR MAX"), real(principal.maximumShear)});
  emptyRecord();
}

void writeSecondDirection(const RunState& state, const SecondDirection& second) {
  const bool stress = stressWording(state.caseType);
  writeRecord({text(kRule)});
  writeRecord({text("A PARTIR DEL TENSOR PRINCIPAL")});
  if (stress)
    writeRecord({text("VECTOR NORMAL AL PLANO")});
  else
    writeRecord({text("VECTOR EN LA DIRECCI\xD3N")});
  writeUnitVector(second.unit);
  if (stress)
    writeRecord({text("VECTOR DE "), tensorName(state), text(" EN LA DIRECCION NORMAL AL PLANO")});
  else
    writeRecord({text("VECTOR DE "), tensorName(state), text(" EN LA DIRECCION DE e")});
  writeComponents(second.vector);
  if (stress)
    writeRecord({text("LOS ESFUERZOS NORMAL Y CORTANTE ACTUANDO EN EL PLANO n:")});
  else
    writeRecord({text("LAS DEFORMACIONES LINEAL Y ANGULAR ACTUANDO LA DIRECCI\xD3N e:")});
  writeNormalAndShear(state, second.parts);
}

void writeElasticConstants(const RunState& state, const ElasticSection& elastic) {
  writeRecord({text(kRule)});
  writeRecord({text("CON TEORIA DE ELASTICIDAD")});
  emptyRecord();
  writeRecord({text("PROPIEDADES ELASTICAS:")});
  writeRecord({text("MODULO DE ELASTICIDAD:"), real(elastic.youngModulus), units(state)});
  writeRecord({text("MODULO DE RIGIDEZ AL CORTANTE:"), real(elastic.shearModulus), units(state)});
  writeRecord({text("RELACION DE POISSON:"), real(elastic.poissonRatio)});
  writeRecord({text("LAMDA="), real(elastic.lame), units(state)});
  emptyRecord();
}

void writeConvertedTensor(const RunState& state, const Conversion& conversion) {
  if (conversion.fromStress) {
    writeRecord({text("DEFORMACIONES A PARTIR DE ESFUERZOS")});
    writeRecord({text("TENSOR "), convertedName(state)});
  } else {
    writeRecord({text("ESFUERZOS A PARTIR DE DEFORMACIONES")});
    writeRecord({text("INVARIANTE LINEAL I1="), real(conversion.firstInvariant)});
    writeRecord({text("TENSOR "), convertedName(state), units(state)});
  }
  writeTensorRows(textio::LayoutDerivedTensorRow, conversion.converted);
}

}  // namespace analysis
