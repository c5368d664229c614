// libFuzzer target for the Markdown reader: see AllerRetour.h for what every input must satisfy.
#include "AllerRetour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    verifierAllerRetour(ExchangeFormats::Format::Markdown, data, size);
    return 0;
}
