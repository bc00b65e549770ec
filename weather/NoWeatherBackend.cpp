/*
 * Posts a failed answer to the work queue for each request.
 */
#include "weather/NoWeatherBackend.h"

void NoWeatherBackend::request(float, float, Done done)
{
    services_.work().post([done] { done({nullptr, "no weather service configured"}); });
}
