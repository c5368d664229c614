// libFuzzer target for the Markdown reader: see RoundTrip.h for what every input must satisfy.
#include "RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkRoundTrip(ExchangeFormats::Format::Markdown, data, size);
    return 0;
}
