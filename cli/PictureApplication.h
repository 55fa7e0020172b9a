#pragma once

#include <QGuiApplication>
#include <memory>
#include <string_view>

namespace kavro::cli {

// What drawing into a picture file needs of Qt: a QGuiApplication on the offscreen
// platform unless another is chosen, Qt's notes about the missing session (runtime folder,
// fonts) kept from the user, numbers kept at "C". One at a time.
class PictureApplication {
public:
    explicit PictureApplication(std::string_view command);
    ~PictureApplication();
    PictureApplication(const PictureApplication&) = delete;
    PictureApplication& operator=(const PictureApplication&) = delete;

private:
    std::unique_ptr<QGuiApplication> app_;
};

} // namespace kavro::cli
