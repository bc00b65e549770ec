#pragma once

#include "app/CommandLine.h"

#include <filesystem>
#include <string>

// What a chosen camera is called where the user reads where the pictures
// come from: its device node, a libcamera camera's model or id, the movie's
// file name, or the night scene.
inline std::string cameraName(const CameraOption& camera)
{
    switch (camera.kind) {
    case CameraOption::Kind::Device:
        return camera.path;
    case CameraOption::Kind::Libcamera:
        if (!camera.model.empty())
            return camera.model;
        return camera.path.empty() ? "libcamera" : camera.path;
    case CameraOption::Kind::File:
        return "movie " + std::filesystem::path(camera.path).filename().string();
    case CameraOption::Kind::Auto:
    case CameraOption::Kind::Synthetic:
        break;
    }
    return "night scene";
}
