// Raw bytes as a weather service answer: the query service's XML parsed and
// built into a record, and Open-Meteo's JSON read into one.
#include "platform/Log.h"
#include "weather/HKWeatherObject.h"
#include "weather/OpenMeteoAnswer.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::setLogSink([](const std::string&) {});  // answers without elements log per lookup
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const auto report = openMeteoReport(std::string_view(reinterpret_cast<const char*>(data), size),
                                        {"City", "Region", "Country"}, error);
    volatile std::size_t described = report ? report->record.description().size() : error.size();
    (void)described;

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
