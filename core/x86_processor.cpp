/*
 * Asks the compiler's processor-detection builtins, initialised first so that static initialisers
 * may call too.
 */
#include "x86_processor.h"

namespace charcount::detail {

#ifdef CHARCOUNT_X86_AVX2
bool processorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

} // namespace charcount::detail
