// libFuzzer target for the OPML reader: see AllerRetour.h for what every input must satisfy.
#include "AllerRetour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    verifierAllerRetour(ExchangeFormats::Format::Opml, data, size);
    return 0;
}
