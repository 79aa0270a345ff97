#include "Services/Update/AutoUpdateService.h"

#include "Platform/SoftwareUpdate/SoftwareUpdater.h"

#include <QCoreApplication>
#include <QPointer>

namespace AutoUpdateService {

namespace {
// Owned by the application object, so an unfinished check is torn down with it.
QPointer<SoftwareUpdater> s_controller;
SoftwareUpdater::Presenter s_presenter;
} // namespace

void setPresenter(SoftwareUpdater::Presenter presenter)
{
    s_presenter = std::move(presenter);
    if (s_controller)
        s_controller->setPresenter(s_presenter);
}

void checkForUpdates()
{
    // A function-local static is initialised exactly once, however many controls ask.
    [[maybe_unused]] static const bool created = [] {
        s_controller = new SoftwareUpdater(SoftwareUpdaterConfiguration::standard(), QCoreApplication::instance());
        s_controller->setPresenter(s_presenter);
        return true;
    }();
    if (s_controller)
        s_controller->checkForUpdates();
}

SoftwareUpdater *controller()
{
    return s_controller.data();
}

} // namespace AutoUpdateService
