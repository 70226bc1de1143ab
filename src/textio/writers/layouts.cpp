/*
 * Describes six report records as constant data, so a record's format is a table entry rather than
 * code. Field descriptions give widths and decimals, entry arrays add repeat counts, and layoutOf
 * turns each array into the FixedLayout that the header declares.
 */
#include "textio/writers/layouts.h"

namespace textio {
namespace {

constexpr FieldDescription kF18_8 = FixedPointField(18, 8);
constexpr FieldDescription kE20_8 = ExponentField(20, 8);
constexpr FieldDescription kE15_8 = ExponentField(15, 8);
constexpr FieldDescription kF10_4 = FixedPointField(10, 4);
constexpr FieldDescription kF10_7 = FixedPointField(10, 7);
constexpr FieldDescription kA3 = TextField(3);
constexpr FieldDescription kA4 = TextField(4);
constexpr FieldDescription kA5 = TextField(5);
constexpr FieldDescription kA6 = TextField(6);
constexpr FieldDescription kA8 = TextField(8);
constexpr FieldDescription kA17 = TextField(17);
// One component and the text after it; repeating the pair three times in kUnitVector makes a
// record of 3 * (10 + 3) = 39 characters.
constexpr FieldDescription kUnitVectorGroup[] = {FixedPointField(10, 6), kA3};

constexpr LayoutEntry kInputTensorRow[] = {Repeated(3, kF18_8)};
constexpr LayoutEntry kDerivedTensorRow[] = {Repeated(3, kE20_8)};
// Texts and numbers alternate, 5 + 15 + 6 + 15 + 4 + 15 = 60 characters, so items must be supplied
// in that order.
constexpr LayoutEntry kPolynomial[] = {Repeated(1, kA5), Repeated(1, kE15_8),
                                       Repeated(1, kA6), Repeated(1, kE15_8),
                                       Repeated(1, kA4), Repeated(1, kE15_8)};
constexpr LayoutEntry kUnitVector[] = {FieldGroup(3, kUnitVectorGroup)};
constexpr LayoutEntry kStrainPrincipal[] = {Repeated(1, kF10_7), Repeated(1, kA17),
                                            Repeated(3, kF10_4)};
constexpr LayoutEntry kStressPrincipal[] = {Repeated(1, kF10_4), Repeated(1, kA8),
                                            Repeated(1, kA17), Repeated(3, kF10_4)};

}  // namespace

// constinit makes the build fail if a layout would need run-time initialization, so static
// initializers elsewhere can already use it.
constinit const FixedLayout LayoutInputTensorRow = layoutOf(kInputTensorRow);
constinit const FixedLayout LayoutDerivedTensorRow = layoutOf(kDerivedTensorRow);
constinit const FixedLayout LayoutPolynomial = layoutOf(kPolynomial);
constinit const FixedLayout LayoutUnitVector = layoutOf(kUnitVector);
constinit const FixedLayout LayoutStrainPrincipal = layoutOf(kStrainPrincipal);
constinit const FixedLayout LayoutStressPrincipal = layoutOf(kStressPrincipal);

}  // namespace textio
