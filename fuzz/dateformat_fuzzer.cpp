// Feeds arbitrary patterns and date texts to the two date re-format
// operations of the weather tab, in a few device zones and locales.
#include "platform/Log.h"
#include "platform/SharedServices.h"
#include "units/UnitConverter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

namespace {

const char* const zones[] = {"", "Europe/Zurich", "America/New_York", "Pacific/Chatham", "Not/AZone"};
const char* const locales[] = {"en_US", "fr_FR", "ar_EG", "ja_JP@calendar=japanese"};

platform::Services device;
const platform::SharedServicesScope shared(device);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const std::string&) {}), true);
    (void)quiet;

    FuzzedDataProvider input(data, size);
    device.timeZoneId = input.PickValueInArray(zones);
    device.localeId = input.PickValueInArray(locales);
    const std::string outputPattern = input.ConsumeRandomLengthString(64);
    const std::string inputPattern = input.ConsumeRandomLengthString(64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    UnitConverter::dateWithFormat(outputPattern, text, inputPattern);
    UnitConverter::localDateWithFormat(outputPattern, text, inputPattern);
    return 0;
}
