// libFuzzer target for the .mm file reader (FreeMind, Freeplane): see RoundTrip.h for what every
// input must satisfy.
#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkRoundTrip(ExchangeFormats::Format::FreeMind, data, size);
    return 0;
}
