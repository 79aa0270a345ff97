#include "Platform/PhotoLibrary/PhotoLibrary.h"

namespace {

class NoPhotoLibrary final : public PhotoLibrary {
public:
    [[nodiscard]] Status authorizationStatus() const override { return Status::authorized; }
    void requestAuthorization(std::function<void(Status)> answer) override { answer(Status::authorized); }
    [[nodiscard]] QList<Asset> fetchRecentImages(int, int) override { return {}; }
};

} // namespace

PhotoLibrary &PhotoLibrary::system()
{
    static NoPhotoLibrary library;
    return library;
}
