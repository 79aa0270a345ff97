#include "Modules/Camera/QtCameraFrames.h"
#include "Platform/Camera/CameraModule.h"

// The module's one entry. Both sides are built from the same headers; the
// version guards against a module left over from another build.
extern "C" Q_DECL_EXPORT const CameraModule::Interface *corvane_camera_interface(int abiVersion)
{
    static const CameraModule::Interface functions{&QtCameraFrames::makeDevice, &QtCameraFrames::toImage,
                                                   &QtCameraFrames::show};
    return abiVersion == CameraModule::abiVersion ? &functions : nullptr;
}
