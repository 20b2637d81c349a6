// The native dialogs: message boxes (the page's alert and confirm) and the
// save dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/application.h"
#include "framework/result.h"

namespace qv::plugins {

// Called on the main thread with every path the save dialog answers.
using SavedPathSink = std::function<void(const std::string& path)>;

std::unique_ptr<framework::Plugin> make_dialog_plugin(framework::Services& services, SavedPathSink chosen);

// The longest message text shown in a box, in bytes.
inline constexpr std::size_t kMaxMessageBytes = 4000;

// The text shown for a message: cut with an ellipsis beyond kMaxMessageBytes.
std::string shorten_message(const std::string& text);

// The page script replacing alert and confirm.
std::string alert_confirm_script();

// The save dialog's options as the page sends them: {defaultPath, filters:
// [{name, extensions}], title}.
framework::Status read_save_options(const nlohmann::json& options, framework::SaveDialog& out);

}  // namespace qv::plugins
