// libFuzzer target for the .mm file reader (FreeMind, Freeplane): see AllerRetour.h for what every
// input must satisfy.
#include "AllerRetour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    verifierAllerRetour(ExchangeFormats::Format::FreeMind, data, size);
    return 0;
}
