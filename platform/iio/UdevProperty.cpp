/*
 * Looks up one udev property of a device; a path that cannot be resolved, an unknown device or a
 * missing property all give no value instead of an exception.
 */
#include "platform/iio/UdevProperty.h"

#include <libudev.h>

#include <memory>

namespace platform::iio {

std::optional<std::string> udevProperty(const std::filesystem::path& device, const char* name)
{
    const std::unique_ptr<udev, decltype(&udev_unref)> context(udev_new(), udev_unref);
    std::error_code error;
    const auto syspath = std::filesystem::canonical(device, error);
    if (!context || error)
        return std::nullopt;
    const std::unique_ptr<udev_device, decltype(&udev_device_unref)> found(
        udev_device_new_from_syspath(context.get(), syspath.c_str()), udev_device_unref);
    const char* value = found ? udev_device_get_property_value(found.get(), name) : nullptr;
    if (!value)
        return std::nullopt;
    // The text belongs to the device object, so it is copied out before that is released.
    return value;
}

}  // namespace platform::iio
