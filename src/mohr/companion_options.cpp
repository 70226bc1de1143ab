/*
 * Turns the command line into CompanionOptions in one pass from left to right, stopping at the
 * first argument it refuses. parseOptions looks each argument up in the option table, fetches a
 * value where the option takes one and hands it to takeValue, which sets the option's flag only
 * after the value has passed its checks. Refusals are written by setReason as a text plus a
 * pointer to the argument concerned. optionsApply is a separate step because it needs the panels,
 * which parsing does not have.
 */
#include "mohr/companion_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mohr {
namespace {

// Keeps the `argument` pointer without copying the text, so it must outlive the refusal; callers
// pass argv strings or literals. An empty `option` drops the ": " prefix, and a reason longer than
// the buffer is cut short by snprintf.
void setReason(OptionRefusal& refusal, const char* option, const char* why, const char* argument) {
  std::snprintf(refusal.reason, sizeof refusal.reason, "%s%s%s", option, option[0] ? ": " : "",
                why);
  refusal.argument = argument;
}

// One number, the whole of [begin, end), read as DATOS.DAT's reader makes a
// float of a decimal: correctly rounded. A leading + is taken.
bool readNumber(const char* begin, const char* end, float& value) {
  // std::from_chars accepts a minus sign but no plus, so the plus is stepped over here.
  if (begin < end && *begin == '+')
    ++begin;
  if (begin == end || *begin == '+')
    return false;
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  // Comparing ptr with end refuses trailing text such as "5x". The isfinite test is needed because
  // from_chars also reads "inf" and "nan" as numbers.
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// `count` numbers separated by commas.
bool readNumbers(const char* text, float* values, int count) {
  const char* at = text;
  for (int i = 0; i < count; ++i) {
    const char* comma = std::strchr(at, ',');
    const char* end = comma != nullptr ? comma : at + std::strlen(at);
    // A comma must follow each number but the last. With count 2, "1" fails at i = 0 for want of a
    // comma and "1,2,3" fails at i = 1 for having one.
    if ((i + 1 < count) != (comma != nullptr))
      return false;
    if (!readNumber(at, end, values[i]))
      return false;
    at = end + 1;
  }
  return true;
}

bool readPlane(const char* text, Plane& plane) {
  for (Plane p : {Plane::XY, Plane::YZ, Plane::ZX})
    if (std::strcmp(text, planeName(p)) == 0) {
      plane = p;
      return true;
    }
  return false;
}

// "name=value": the name one of the six.
bool readElastic(const char* begin, const char* end, ElasticGiven& given) {
  // The search is bounded by `end`, so in "E,nu=0.3" the first half is not given the "=" of the
  // second.
  const char* equals = static_cast<const char*>(std::memchr(begin, '=', end - begin));
  if (equals == nullptr)
    return false;
  const std::size_t length = static_cast<std::size_t>(equals - begin);
  bool named = false;
  for (int i = 0; i < kElasticCount; ++i) {
    const char* name = elasticName(static_cast<Elastic>(i));
    // The name in the text has no terminator of its own, so the lengths are compared first;
    // without that, "l" would match "lambda".
    if (std::strlen(name) == length && std::memcmp(name, begin, length) == 0) {
      given.name = static_cast<Elastic>(i);
      named = true;
    }
  }
  return named && readNumber(equals + 1, end, given.value);
}

// The numeric values index `seen` in parseOptions, whose size must cover every enumerator.
enum class Option { None, Json, Help, Plane, Yield, Strengths, Basis, Elastic };

struct OptionName {
  const char* name;
  Option option;
  bool takesValue;
};

constexpr OptionName kOptions[] = {
    {"--json", Option::Json, false},  {"--help", Option::Help, false},
    {"-h", Option::Help, false},      {"--plane", Option::Plane, true},
    {"--yield", Option::Yield, true}, {"--strengths", Option::Strengths, true},
    {"--basis", Option::Basis, true}, {"--elastic", Option::Elastic, true},
};

// The option an argument names, and where its "=value" starts if it has one.
const OptionName* optionOf(const char* argument, const char*& inlineValue) {
  inlineValue = nullptr;
  for (const OptionName& o : kOptions) {
    const std::size_t n = std::strlen(o.name);
    // A matching prefix is not enough: the next character must end the argument or be "=".
    // "--planes" therefore matches nothing, and neither does "--json=1", since --json takes no
    // value.
    if (std::strncmp(argument, o.name, n) != 0)
      continue;
    if (argument[n] == '\0')
      return &o;
    if (argument[n] == '=' && o.takesValue) {
      inlineValue = argument + n + 1;
      return &o;
    }
  }
  return nullptr;
}

// Parses and checks one option's value. On failure the refusal is filled in and the option's flag
// stays false, though its data may already be partly written, so readers must test the flag first.
bool takeValue(const OptionName& o, const char* value, CompanionOptions& options,
               OptionRefusal& refusal) {
  switch (o.option) {
    case Option::Plane:
      if (!readPlane(value, options.planeWhich)) {
        setReason(refusal, o.name, "not a plane (xy, yz or zx): ", value);
        return false;
      }
      options.plane = true;
      return true;
    case Option::Yield: {
      float s = 0.0f;
      if (!readNumber(value, value + std::strlen(value), s)) {
        setReason(refusal, o.name, "not a finite number: ", value);
        return false;
      }
      // Zero and negative strengths are both refused; the compressive strength below is likewise
      // entered as a positive magnitude.
      if (!(s > 0.0f)) {
        setReason(refusal, o.name, "the yield strength must be above 0: ", value);
        return false;
      }
      options.strengths.yield = true;
      options.strengths.yieldStrength = s;
      return true;
    }
    case Option::Strengths: {
      float s[2] = {};
      if (!readNumbers(value, s, 2)) {
        setReason(refusal, o.name, "not two finite numbers St,Sc: ", value);
        return false;
      }
      if (!(s[0] > 0.0f) || !(s[1] > 0.0f)) {
        setReason(
            refusal, o.name,
            "the tensile and the compressive strength (a magnitude) must be above 0: ", value);
        return false;
      }
      options.strengths.tensionCompression = true;
      options.strengths.tensile = s[0];
      options.strengths.compressive = s[1];
      return true;
    }
    case Option::Basis: {
      float v[6] = {};
      if (!readNumbers(value, v, 6)) {
        setReason(refusal, o.name, "not six finite numbers X1,X2,X3,Y1,Y2,Y3: ", value);
        return false;
      }
      // The first three numbers are x' and the last three y'. They are stored before the check
      // because basisFault takes the finished axes; `basis` stays false if it finds a fault.
      for (int i = 0; i < 3; ++i) {
        options.axes.x[i] = v[i];
        options.axes.y[i] = v[i + 3];
      }
      switch (basisFault(options.axes)) {
        case BasisFault::None:
          break;
        // readNumbers has already refused values that are not finite, so this case only repeats
        // its message.
        case BasisFault::NotFinite:
          setReason(refusal, o.name, "not six finite numbers X1,X2,X3,Y1,Y2,Y3: ", value);
          return false;
        case BasisFault::ZeroX:
          setReason(refusal, o.name, "the x' axis X1,X2,X3 has zero length: ", value);
          return false;
        case BasisFault::ZeroY:
          setReason(refusal, o.name, "the y' axis Y1,Y2,Y3 has zero length: ", value);
          return false;
        case BasisFault::NotOrthogonal:
          setReason(refusal, o.name,
                    "the x' and y' axes are not at a right angle (|cos| above 0.001): ", value);
          return false;
      }
      options.basis = true;
      return true;
    }
    case Option::Elastic: {
      const char* comma = std::strchr(value, ',');
      const char* end = value + std::strlen(value);
      ElasticGiven given[2] = {};
      // The order of the tests matters: the comma must be known to exist before the text after it
      // is searched for a second one, and before it serves as the end of the first half.
      if (comma == nullptr || std::strchr(comma + 1, ',') != nullptr ||
          !readElastic(value, comma, given[0]) || !readElastic(comma + 1, end, given[1])) {
        setReason(refusal, o.name,
                  "not two of E, nu, G, K, lambda, M as name=value,name=value: ", value);
        return false;
      }
      switch (elasticFromPair(given[0], given[1], options.elasticSet)) {
        case ElasticFault::None:
          options.elastic = true;
          return true;
        case ElasticFault::SameTwice:
          setReason(refusal, o.name, "one constant given twice: ", value);
          return false;
        case ElasticFault::NotFinite:
          setReason(refusal, o.name, "not a finite number: ", value);
          return false;
        case ElasticFault::NotDetermined:
          setReason(refusal, o.name,
                    "these two determine no material (a divisor is 0 or no "
                    "real solution): ",
                    value);
          return false;
        case ElasticFault::PoissonOutside:
          setReason(refusal, o.name, "these two give nu outside -1 < nu < 1/2: ", value);
          return false;
      }
      return false;
    }
    default:
      return true;
  }
}

}  // namespace

bool parseOptions(int argc, char** argv, CompanionOptions& options, OptionRefusal& refusal,
                  bool (*systemHelp)(const char* argument)) {
  // Clears everything first, so flags not set below are false and `folder` is nullptr.
  options = CompanionOptions{};
  bool seen[8] = {};
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Tested before the option table and the folder, so a system help word is not taken for a
    // folder name. Either form of help ends parsing at once, and faults further right go
    // unreported.
    if (systemHelp != nullptr && systemHelp(argument)) {
      options.help = true;
      return true;
    }
    const char* inlineValue = nullptr;
    const OptionName* o = optionOf(argument, inlineValue);
    if (o == nullptr) {
      if (argument[0] == '-') {
        setReason(refusal, "", "unknown option: ", argument);
        return false;
      }
      if (options.folder != nullptr) {
        setReason(refusal, "", "more than one argument: ", argument);
        return false;
      }
      options.folder = argument;
      continue;
    }
    if (o->option == Option::Help) {
      options.help = true;
      return true;
    }
    // Indexed by option rather than by spelling, so "--yield 5" and "--yield=5" count as the same
    // option.
    bool& once = seen[static_cast<int>(o->option)];
    if (once) {
      // As before the options with values: a second --json is unknown.
      setReason(refusal, o->option == Option::Json ? "" : o->name,
                o->option == Option::Json ? "unknown option: " : "given twice: ", argument);
      return false;
    }
    once = true;
    if (o->option == Option::Json) {
      options.json = true;
      continue;
    }
    const char* value = inlineValue;
    if (value == nullptr) {
      if (i + 1 >= argc) {
        setReason(refusal, o->name, "a value is missing", "");
        return false;
      }
      // The next argument is taken whatever it looks like, which lets "--basis -1,0,0,0,1,0" start
      // with a minus sign. The increment keeps the loop from reading it again as an option or
      // folder.
      value = argv[++i];
    }
    if (!takeValue(*o, value, options, refusal))
      return false;
  }
  return true;
}

bool optionsApply(const CompanionOptions& options, const MohrValues& values,
                  OptionRefusal& refusal) {
  if (!options.strengths.yield && !options.strengths.tensionCompression)
    return true;
  // One panel with a stress is enough. Without any, the refusal names --yield even if --strengths
  // was given too.
  for (int i = 0; i < values.panelCount; ++i)
    if (values.panels[i].stress())
      return true;
  setReason(refusal, options.strengths.yield ? "--yield" : "--strengths",
            "does not apply: DATOS.DAT holds a strain tensor with no conversion to stress ",
            "(case type 2)");
  return false;
}

}  // namespace mohr
