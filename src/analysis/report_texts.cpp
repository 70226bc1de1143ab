/*
 * Holds the report's wording as constant data: one table of records shared by both kinds of
 * tensor, and one table each for stress and strain. The functions in report.cpp walk a record's
 * pieces in order, so the number and order of value slots here must agree with the values passed
 * there. Blanks inside the texts are part of the output. Since the tables are constinit, they are
 * complete before any code runs, and a record with more pieces than kMaxPieces fails to compile.
 */
#include "analysis/report_texts.h"

#include "textio/writers/layouts.h"

namespace analysis {

// Ten characters and three blanks fill the array exactly. There is no terminating zero, so it must
// be copied and written by length.
constinit const char kVersionDate[kVersionLength] = {'1', '3', '/', '0', '8', '/', '2',
                                                     '0', '2', '4', ' ', ' ', ' '};

namespace {

// V takes the next value of the call that writes the record; U takes the run's units label.
constexpr RecordPiece V = kValuePiece;
constexpr RecordPiece U = kUnitsPiece;

}  // namespace

// The version title is split in two because a hex escape takes in every hex digit after it: the A
// would otherwise join \xCD. The polynomial's plus signs are fixed text and each coefficient
// brings its own sign, so principal values 3, 2, 1 give the coefficients 6, -11 and 6, the second
// following a plus. That record and unitVector use all six pieces a record can hold.
constinit const CommonTexts kCommonTexts{
    .versionTitle = text("VERSI\xD3N DEL D\xCD"
                         "A:"),
    .title = freeRecord({text("RESOLVIENDO PARA EL TENSOR  "), kNamePiece}),
    .inputTensorRow = fixedRecord(&textio::LayoutInputTensorRow, {V, V, V}),
    .unitVectorTitle = freeRecord({text("VECTOR UNITARIO")}),
    .unitVector =
        fixedRecord(&textio::LayoutUnitVector, {V, text("i+"), V, text("j+"), V, text("k")}),
    .component = freeRecord({V}),
    .polynomialTitle = freeRecord({text("POLINOMIO CARACTERISTICO")}),
    .polynomial = fixedRecord(&textio::LayoutPolynomial,
                              {text("-S^3+"), V, text(" S^2 +"), V, text(" S +"), V}),
    .principalTitle = freeRecord({kNamePiece, text(" PRINCIPALES ORDENADOS")}),
    .rule = freeRecord({text("_________________________")}),
    .principalTensorTitle = freeRecord({text("A PARTIR DEL TENSOR PRINCIPAL")}),
    .elasticTitle = freeRecord({text("CON TEORIA DE ELASTICIDAD")}),
    .elasticProperties = freeRecord({text("PROPIEDADES ELASTICAS:")}),
    .youngModulus = freeRecord({text("MODULO DE ELASTICIDAD:"), V, U}),
    .shearModulus = freeRecord({text("MODULO DE RIGIDEZ AL CORTANTE:"), V, U}),
    .poissonRatio = freeRecord({text("RELACION DE POISSON:"), V}),
    .lame = freeRecord({text("LAMDA="), V, U}),
    .derivedTensorRow = fixedRecord(&textio::LayoutDerivedTensorRow, {V, V, V}),
};

// Here the units slot follows each value that is a stress, but not the angles of the principal
// lines. Both principal lines are the same; they are separate entries because the strain table
// words them differently. shearPart has a single value slot, so the gamma passed with it is not
// written. The conversion titles name a strain tensor and so carry no units, and kNoRecord fills
// the third place because the writer goes through all three.
constinit const KindTexts kStressTexts{
    .name = {'E', 'S', 'F', 'U', 'E', 'R', 'Z', 'O', 'S', ' ', ' ', ' ', ' '},
    .unitsLine = freeRecord({text("unidades:"), U}),
    .firstDirectionTitle = freeRecord({text("VECTOR NORMAL AL PLANO n")}),
    .firstVectorTitle =
        freeRecord({text("Vector Esfuerzo "), U, text(" EN LA DIRECCION NORMAL AL PLANO n")}),
    .firstPartsTitle = freeRecord(
        {text("LOS ESFUERZOS NORMAL Y CORTANTE ACTUANDO EN EL PLANO CUYA NORMAL ES n :")}),
    .magnitude = freeRecord({text("MAGNITUD DEL VECTOR ESFUERZO s="), V, U}),
    .normalPart = freeRecord({text("SIGMA n="), V, U}),
    .shearPart = freeRecord({text("TAO n="), V, U}),
    .firstPrincipalLine =
        fixedRecord(&textio::LayoutStressPrincipal, {V, U, text(" EN LA DIRECCION"), V, V, V}),
    .principalLine =
        fixedRecord(&textio::LayoutStressPrincipal, {V, U, text(" EN LA DIRECCION"), V, V, V}),
    .maximumShear = freeRecord({text("ESFUERZO"), text(" CORTARTE MAX"), V, U}),
    .secondDirectionTitle = freeRecord({text("VECTOR NORMAL AL PLANO")}),
    .secondVectorTitle =
        freeRecord({text("VECTOR DE "), kNamePiece, text(" EN LA DIRECCION NORMAL AL PLANO")}),
    .secondPartsTitle =
        freeRecord({text("LOS ESFUERZOS NORMAL Y CORTANTE ACTUANDO EN EL PLANO n:")}),
    .conversion = {freeRecord({text("DEFORMACIONES A PARTIR DE ESFUERZOS")}),
                   freeRecord({text("TENSOR "), kConvertedNamePiece}), kNoRecord},
};

// Strains have no units, so the units slot appears only in the last conversion title, which names
// the stress tensor obtained. The name fills all thirteen bytes and leaves no blank of its own, so
// the texts after kNamePiece must begin with one.
constinit const KindTexts kStrainTexts{
    .name = {'D', 'E', 'F', 'O', 'R', 'M', 'A', 'C', 'I', 'O', 'N', 'E', 'S'},
    .unitsLine = kNoRecord,
    .firstDirectionTitle = freeRecord({text("VECTOR DIRECCI\xD3N e")}),
    .firstVectorTitle = freeRecord({text("Vector Deformaci\xF3n EN LA DIRECCION DE e")}),
    .firstPartsTitle =
        freeRecord({text("LAS DEFORMACIONES LINEAL Y ANGULAR ACTUANDO EN LA DIRECCI\xD3N e:")}),
    .magnitude = freeRecord({text("def="), V}),
    .normalPart = freeRecord({text("DEF NORMAL="), V}),
    .shearPart = freeRecord({text("ETHETA="), V, text(";  GAMMA="), V}),
    // The first line's text is one blank longer, so it sits one column left.
    .firstPrincipalLine =
        fixedRecord(&textio::LayoutStrainPrincipal, {V, text(" EN LA DIRECCION "), V, V, V}),
    .principalLine =
        fixedRecord(&textio::LayoutStrainPrincipal, {V, text(" EN LA DIRECCION"), V, V, V}),
    .maximumShear = freeRecord({text("DEFORMACI\xD3N"), text(" ANGULAR MAX"), V}),
    .secondDirectionTitle = freeRecord({text("VECTOR EN LA DIRECCI\xD3N")}),
    .secondVectorTitle =
        freeRecord({text("VECTOR DE "), kNamePiece, text(" EN LA DIRECCION DE e")}),
    .secondPartsTitle =
        freeRecord({text("LAS DEFORMACIONES LINEAL Y ANGULAR ACTUANDO LA DIRECCI\xD3N e:")}),
    .conversion = {freeRecord({text("ESFUERZOS A PARTIR DE DEFORMACIONES")}),
                   freeRecord({text("INVARIANTE LINEAL I1="), V}),
                   freeRecord({text("TENSOR "), kConvertedNamePiece, U})},
};

}  // namespace analysis
