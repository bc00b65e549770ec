#include "ui/main/MainWindowFactory.h"

std::unique_ptr<MainWindow> MainWindowFactory::makeWindow()
{
    auto navigation = std::make_unique<NavigationController>(std::make_unique<ViewController>());
    return std::make_unique<MainWindow>(std::move(navigation));
}
