// The native dialogs: message boxes (the page's alert and confirm) and the
// save dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/application.h"

namespace qv::plugins {

// Called on the main thread with every path the save dialog answers.
using SavedPathSink = std::function<void(const std::string& path)>;

std::unique_ptr<framework::Plugin> make_dialog_plugin(framework::Services& services, SavedPathSink chosen);

// The page script replacing alert and confirm.
std::string alert_confirm_script();

// The save dialog's options as the page sends them: {defaultPath, filters:
// [{name, extensions}], title}. Answers an error text, empty when valid.
std::string read_save_options(const nlohmann::json& options, framework::SaveDialog& out);

}  // namespace qv::plugins
