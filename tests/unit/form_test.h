#pragma once

// Tests run once for each form of a vector kernel (kernels/forms.h): every
// form is a test of its own, named after it, and a form that this build
// leaves out or this processor lacks is reported as skipped, by name.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "kernels/forms.h"

namespace nordtext {

template <class Function>
void PrintTo(const KernelForm<Function>& form, std::ostream* out) {
    *out << form.name << " form";
}

namespace test {

/// The bytes as decimal numbers, for readable failure messages.
inline std::string listed(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        if (!out.empty()) out += ' ';
        out += std::to_string(static_cast<unsigned char>(c));
    }
    return "[" + out + "]";
}

/// The fixture of a family's tests: `form()` is the form under test.
template <class Function>
class FormTest : public ::testing::TestWithParam<KernelForm<Function>> {
  protected:
    void SetUp() override {
        const KernelForm<Function>& form = this->GetParam();
        if (form.function == nullptr) {
            GTEST_SKIP() << "the " << form.name << " form is not built here";
        }
        if (!form.runs_here()) {
            GTEST_SKIP() << "this processor lacks " << form.name << ", which its form needs";
        }
    }

    Function* form() const { return this->GetParam().function; }
    std::string form_name() const { return std::string(this->GetParam().name); }
};

/// The test name of a form: its name with every character other than a
/// letter or digit made "_" ("AVX-512 VBMI" gives "AVX_512_VBMI").
struct FormName {
    template <class Function>
    std::string operator()(const ::testing::TestParamInfo<KernelForm<Function>>& info) const {
        std::string name(info.param.name);
        for (char& c : name) {
            const bool letter_or_digit =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!letter_or_digit) c = '_';
        }
        return name;
    }
};

}  // namespace test
}  // namespace nordtext

/// Runs the tests of `suite` (a FormTest) once for each form in `forms`.
#define NORDTEXT_FOR_EACH_FORM(suite, forms) \
    INSTANTIATE_TEST_SUITE_P(Form, suite, ::testing::ValuesIn(forms), ::nordtext::test::FormName())
