#include "kernels/cpu.h"

namespace nordtext {

bool cpu_has_avx2() {
#if defined(NORDTEXT_AVX2_FORMS)
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                            __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    return has;
#else
    return false;
#endif
}

bool cpu_has_avx512_vbmi() {
#if defined(NORDTEXT_AVX2_FORMS)
    // The compiler's check also asks whether the system saves the AVX-512
    // registers.
    static const bool has = cpu_has_avx2() && __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
#else
    return false;
#endif
}

}  // namespace nordtext
