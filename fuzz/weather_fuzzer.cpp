// Raw bytes as a weather service answer: parsed, then built into a record.
#include "platform/Log.h"
#include "weather/HKWeatherObject.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::setLogSink([](const std::string&) {});  // answers without elements log per lookup
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    if (!document.load_buffer(data, size))
        return 0;  // the client drops answers that do not parse
    const HKWeatherObject record = HKWeatherObject::weatherObjectFromDocument(document.document_element());
    volatile bool empty = record.isEmpty();
    volatile std::size_t length = record.description().size() + record.unitsConvertTemperature().value_or("").size();
    (void)empty;
    (void)length;
    return 0;
}
