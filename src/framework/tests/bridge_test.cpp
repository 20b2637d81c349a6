/*
 * Checks the way of a page's message through the bridge: text to decoded command, command to
 * plugin, and the plugin's answer back as reply text. Decoding is tested alone on readable and
 * malformed texts. A fixture then joins a bridge to a fake runtime and two plugins, so that the
 * key, the grants and the plugin lookup are tested together. Answers wait on the fake runtime, so
 * its pending tasks have to run before a test can look at one. The last tests cover the encoding
 * of replies and the invoke key.
 */
#include "framework/bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "fake_runtime.h"

namespace qv::framework {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// A plugin that answers its arguments back, and records what it received.
class EchoPlugin : public Plugin {
 public:
  std::string name() const override { return "echo"; }
  bool defines(const std::string& c) const override { return c == "say" || c == "twice"; }
  // The request is recorded before the answer, so a test can tell whether a command got this far.
  // For "twice" the second answer is a deliberate breach of the plugin contract, which the bridge
  // has to absorb.
  void invoke(Request r, Responder respond) override {
    received.push_back(r);
    respond(Response::ok(r.args));
    if (r.command == "twice") respond(Response::error("second answer"));
  }
  std::vector<Request> received;
};

// A plugin that reads its arguments with unchecked accessors, as a careless
// plugin would: a wrong type throws.
class CarelessPlugin : public Plugin {
 public:
  std::string name() const override { return "careless"; }
  bool defines(const std::string&) const override { return true; }
  void invoke(Request r, Responder respond) override {
    // A missing "name" or a value of the wrong type throws while the argument of `respond` is
    // still being built, so no answer has been given when the exception leaves. A missing "suffix"
    // does not throw; it counts as an empty string.
    respond(Response::ok(r.args.at("name").get<std::string>() + r.args.value("suffix", std::string())));
  }
};

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores.
struct DecodeCase {
  const char* name;
  std::string text;
  bool readable;
  const char* reason;  // part of the reason when not readable
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsOrRefuses) {
  const DecodeCase& c = GetParam();
  auto decoded = decode_message(c.text);
  if (c.readable) {
    // The streamed part is evaluated only when the assertion fails, so reading the Malformed
    // alternative here does not throw for a text that decoded well.
    ASSERT_TRUE(std::holds_alternative<Incoming>(decoded)) << std::get<Malformed>(decoded).reason;
  } else {
    ASSERT_TRUE(std::holds_alternative<Malformed>(decoded));
    EXPECT_THAT(std::get<Malformed>(decoded).reason, HasSubstr(c.reason));
  }
}

// The depth cases count the message object and the "args" object as two levels: kMaxNesting - 2
// arrays inside them reach the limit exactly, while kMaxNesting arrays go two past it. Brackets
// inside a string must not count, and the escaped quote after the 2000 brackets checks that the
// string is not taken to end there. The text with a NUL is built with its length, 22, because a
// plain C string would stop at the NUL and lose the second half.
INSTANTIATE_TEST_SUITE_P(
    BadInput, DecodeTest,
    ::testing::Values(
        DecodeCase{"valid", R"({"key":"k","cmd":"plugin:a|b","args":{"x":1}})", true, ""},
        DecodeCase{"args_omitted", R"({"key":"k","cmd":"plugin:a|b"})", true, ""},
        DecodeCase{"args_null", R"({"key":"k","cmd":"plugin:a|b","args":null})", true, ""},
        DecodeCase{"headers", R"({"key":"k","cmd":"c","headers":{"Path":"%2Ftmp"}})", true, ""},
        DecodeCase{"not_json", "{not json", false, "parse error"}, DecodeCase{"empty", "", false, "parse error"},
        DecodeCase{"array", R"([1,2])", false, "not an object"},
        DecodeCase{"string", R"("text")", false, "not an object"},
        DecodeCase{"no_key", R"({"cmd":"plugin:a|b"})", false, "invoke key"},
        DecodeCase{"key_number", R"({"key":7,"cmd":"plugin:a|b"})", false, "invoke key"},
        DecodeCase{"no_cmd", R"({"key":"k"})", false, "command"},
        DecodeCase{"cmd_object", R"({"key":"k","cmd":{}})", false, "command"},
        DecodeCase{"args_array", R"({"key":"k","cmd":"c","args":[1]})", false, "arguments"},
        DecodeCase{"args_text", R"({"key":"k","cmd":"c","args":"x"})", false, "arguments"},
        DecodeCase{"headers_array", R"({"key":"k","cmd":"c","headers":["a"]})", false, "headers"},
        DecodeCase{"header_number", R"({"key":"k","cmd":"c","headers":{"path":1}})", false, "header path"},
        DecodeCase{"huge", std::string(kMaxMessageBytes + 1, ' '), false, "too large"},
        DecodeCase{"nul_inside", std::string("{\"key\":\"k\",\0\"cmd\":\"c\"}", 22), false, "parse error"},
        DecodeCase{"invalid_utf8", "{\"key\":\"k\",\"cmd\":\"\xff\xfe\"}", false, "parse error"},
        DecodeCase{"lone_surrogate", R"({"key":"k","cmd":"c","args":{"name":"Cash \ud83d"}})", false, "surrogate"},
        DecodeCase{"nested_too_deep",
                   R"({"key":"k","cmd":"c","args":{"a":)" + std::string(kMaxNesting, '[') +
                       std::string(kMaxNesting, ']') + "}}",
                   false, "nested deeper"},
        DecodeCase{"nested_at_the_limit",
                   R"({"key":"k","cmd":"c","args":{"a":)" + std::string(kMaxNesting - 2, '[') +
                       std::string(kMaxNesting - 2, ']') + "}}",
                   true, ""},
        DecodeCase{"brackets_in_text_do_not_nest",
                   R"({"key":"k","cmd":"c","args":{"a":")" + std::string(2000, '[') + R"(\""}})", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the names are folded to lower case, which lets plugins look headers up by one spelling.
TEST(Decode, HeaderNamesAreLowerCase) {
  auto decoded = decode_message(R"({"key":"k","cmd":"c","headers":{"Path":"p","OPTIONS":"o"}})");
  const Incoming& in = std::get<Incoming>(decoded);
  EXPECT_EQ(in.headers.at("path"), "p");
  EXPECT_EQ(in.headers.at("options"), "o");
}

// 8 MiB of text has to pass the size check and arrive whole; comparing the sizes keeps a failure
// from printing the text itself.
TEST(Decode, LargeArgumentsBelowTheLimitAreRead) {
  std::string big(8 * 1024 * 1024, 'a');
  auto decoded = decode_message(R"({"key":"k","cmd":"c","args":{"text":")" + big + "\"}}");
  ASSERT_TRUE(std::holds_alternative<Incoming>(decoded));
  EXPECT_EQ(std::get<Incoming>(decoded).args["text"].get<std::string>().size(), big.size());
}

// The grants are chosen to separate the refusals. "granted_only" is allowed but not defined by the
// echo plugin, and "ghost" is allowed but no such plugin is added, so both get past the grant
// check and fail at the lookup. Only the window "main" is granted anything.
class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest()
      : bridge_(
            "0123abcd",
            [](std::string_view label, std::string_view id) {
              return label == "main" &&
                     (id == "plugin:echo|say" || id == "plugin:echo|twice" || id == "plugin:echo|granted_only" ||
                      id == "plugin:ghost|x" || id.starts_with("plugin:careless|"));
            },
            runtime_) {
    bridge_.add_plugin(&echo_);
    bridge_.add_plugin(&careless_);
  }

  // Answers what the page would receive; nullopt when the request is dropped.
  std::optional<Json> call(const std::string& text, std::string label = "main", bool app_origin = true) {
    std::optional<Json> answer;
    int answers = 0;
    // The callback refers to locals of this method, which is sound because the pending tasks run
    // before it returns.
    bool accepted = bridge_.handle_text(text, std::move(label), app_origin, [&](const Response& r) {
      ++answers;
      answer = Json::parse(encode_reply(r));
    });
    // Answers reach the page through the main loop, never inline.
    EXPECT_EQ(answers, 0);
    runtime_.run_pending();
    if (!accepted) {
      EXPECT_EQ(answers, 0);
      return std::nullopt;
    }
    // An accepted message is answered exactly once, even when the plugin answers twice; tests that
    // go through here rely on this check.
    EXPECT_EQ(answers, 1);
    return answer;
  }

  testing::FakeRuntime runtime_;
  EchoPlugin echo_;
  CarelessPlugin careless_;
  // Declared last, so that the runtime and the plugins handed to it are built before it and
  // destroyed after it.
  Bridge bridge_;
};

struct RefusalCase {
  const char* name;
  std::string text;
  std::string label;
  bool app_origin;
  std::optional<std::string> error;  // nullopt: dropped without an answer
};

// The parameter comes in through WithParamInterface because DispatchTest is already a Test;
// TestWithParam would add a second Test base.
class RefusalTest : public DispatchTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, AnswersTheRefusal) {
  const RefusalCase& c = GetParam();
  auto answer = call(c.text, c.label, c.app_origin);
  if (!c.error) {
    EXPECT_FALSE(answer.has_value());
  } else {
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["ok"], false);
    EXPECT_EQ((*answer)["error"], *c.error);
  }
  // Whatever the reason for the refusal, the command must not have reached the echo plugin.
  EXPECT_TRUE(echo_.received.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        RefusalCase{"wrong_key", R"({"key":"other","cmd":"plugin:echo|say"})", "main", true, std::nullopt},
        RefusalCase{"empty_key", R"({"key":"","cmd":"plugin:echo|say"})", "main", true, std::nullopt},
        RefusalCase{"not_granted", R"({"key":"0123abcd","cmd":"plugin:echo|shout"})", "main", true,
                    "Command plugin:echo|shout not allowed by ACL"},
        RefusalCase{"unknown_module", R"({"key":"0123abcd","cmd":"plugin:nothing|x"})", "main", true,
                    "Command plugin:nothing|x not allowed by ACL"},
        RefusalCase{"other_window", R"({"key":"0123abcd","cmd":"plugin:echo|say"})", "other", true,
                    "Command plugin:echo|say not allowed by ACL"},
        RefusalCase{"other_origin", R"({"key":"0123abcd","cmd":"plugin:echo|say"})", "main", false,
                    "Command plugin:echo|say not allowed by ACL"},
        RefusalCase{"malformed_id", R"({"key":"0123abcd","cmd":"echo.say"})", "main", true,
                    "Command echo.say not allowed by ACL"},
        RefusalCase{"granted_not_defined", R"({"key":"0123abcd","cmd":"plugin:echo|granted_only"})", "main", true,
                    "Command plugin:echo|granted_only not found"},
        RefusalCase{"granted_no_plugin", R"({"key":"0123abcd","cmd":"plugin:ghost|x"})", "main", true,
                    "Command plugin:ghost|x not found"},
        // Unreadable, but with the right key: answered, so the page's promise settles.
        RefusalCase{"keyed_lone_surrogate", R"({"key":"0123abcd","cmd":"plugin:echo|say","args":{"n":"\udc00"}})",
                    "main", true,
                    "invalid request: parse error at line 1, column 61: syntax error while parsing "
                    "value - invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF; "
                    "last read: '\"\\udc00'"},
        RefusalCase{"keyed_bad_args", R"({"key":"0123abcd","cmd":"plugin:echo|say","args":[1]})", "main", true,
                    "invalid request: arguments are not an object"},
        RefusalCase{"keyed_too_deep",
                    R"({"key":"0123abcd","cmd":"plugin:echo|say","args":)" + std::string(600, '[') +
                        std::string(600, ']') + "}",
                    "main", true, "invalid request: nested deeper than 512 levels"},
        // Unreadable, with another key or none: dropped.
        RefusalCase{"unkeyed_malformed", R"({"cmd":"plugin:echo|say","args":[1]})", "main", true, std::nullopt},
        RefusalCase{"wrong_key_malformed", R"({"key":"ffff","cmd":"plugin:echo|say","args":"\ud800"})", "main", true,
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The plugin sees the bare command "say", without the "plugin:echo|" prefix, and finds the header
// "Path" under "path".
TEST_F(DispatchTest, GrantedCommandRunsWithItsArgumentsAndHeaders) {
  auto answer = call(R"({"key":"0123abcd","cmd":"plugin:echo|say","args":{"n":[1,2]},"headers":{"Path":"x"}})");
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["ok"], true);
  EXPECT_EQ((*answer)["value"], (Json{{"n", {1, 2}}}));
  ASSERT_EQ(echo_.received.size(), 1u);
  EXPECT_EQ(echo_.received[0].command, "say");
  EXPECT_EQ(echo_.received[0].window_label, "main");
  EXPECT_EQ(echo_.received[0].headers.at("path"), "x");
}

// An empty object rather than null lets a plugin look up members without first checking that
// arguments were sent.
TEST_F(DispatchTest, OmittedArgumentsArriveAsAnEmptyObject) {
  call(R"({"key":"0123abcd","cmd":"plugin:echo|say"})");
  ASSERT_EQ(echo_.received.size(), 1u);
  EXPECT_EQ(echo_.received[0].args, Json::object());
}

// The error that follows the first answer is discarded; `call` checks that just one answer
// arrived.
TEST_F(DispatchTest, OnlyTheFirstAnswerReachesThePage) {
  auto answer = call(R"({"key":"0123abcd","cmd":"plugin:echo|twice"})");
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["ok"], true);
}

// The expected texts hold the library's message without its usual "[json.exception...]" prefix,
// behind the id of the command. The good command at the end goes through the same bridge and
// plugin, which shows that the earlier exceptions left both usable.
TEST_F(DispatchTest, APluginThatThrowsAnswersTheReasonAndTheProcessGoesOn) {
  struct Case {
    std::string args;
    std::string error;
  };
  for (const Case& c :
       {Case{R"({})", "invalid arguments for plugin:careless|x: key 'name' not found"},
        Case{R"({"name":5})", "invalid arguments for plugin:careless|x: type must be string, but is number"},
        Case{R"({"name":"a","suffix":[]})",
             "invalid arguments for plugin:careless|x: type must be string, but is array"}}) {
    auto answer = call(R"({"key":"0123abcd","cmd":"plugin:careless|x","args":)" + c.args + "}");
    ASSERT_TRUE(answer) << c.args;
    EXPECT_EQ((*answer)["error"], c.error) << c.args;
  }
  auto fine = call(R"({"key":"0123abcd","cmd":"plugin:careless|x","args":{"name":"a","suffix":"b"}})");
  ASSERT_TRUE(fine);
  EXPECT_EQ((*fine)["value"], "ab");
}

TEST(Reply, ErrorTextsAndInvalidUtf8AreEncoded) {
  Json a = Json::parse(encode_reply(Response::error("quote \" and </script>")));
  EXPECT_EQ(a["error"], "quote \" and </script>");
  // The byte 0xFF cannot occur in UTF-8, and the library's default `dump` would throw on it; the
  // reply carries U+FFFD (EF BF BD) in its place.
  Json b = Json::parse(encode_reply(Response::ok(std::string("bad \xff byte"))));
  EXPECT_EQ(b["ok"], true);
  EXPECT_EQ(b["value"], "bad \xEF\xBF\xBD byte");
}

// Written text keeps "b" before "a", whereas a document comes out as "a", "b" because
// nlohmann::json sorts its object keys.
TEST(Reply, WrittenJsonTextPassesThroughAsItIs) {
  EXPECT_EQ(encode_reply(Response::ok_text(R"([{"b":2,"a":1}])")), R"({"ok":true,"value":[{"b":2,"a":1}]})");
  EXPECT_EQ(encode_reply(Response::ok(Json::object({{"b", 2}, {"a", 1}}))), R"({"ok":true,"value":{"a":1,"b":2}})");
  EXPECT_EQ(encode_reply(Response::ok()), R"({"ok":true,"value":null})");
}

TEST_F(DispatchTest, ArgumentsReachThePluginInTheOrderThePageWroteThem) {
  auto answer = call(R"({"key":"0123abcd","cmd":"plugin:echo|say","args":{"z":1,"a":{"y":2,"b":3}}})");
  ASSERT_TRUE(answer);
  ASSERT_EQ(echo_.received.size(), 1u);
  // The order is checked on the recorded request, not on the answer: the echo passes through
  // Response::ok, whose nlohmann::json would sort the keys.
  EXPECT_EQ(echo_.received[0].args.dump(), R"({"z":1,"a":{"y":2,"b":3}})");
}

// Two keys made in a row must differ, so a fixed key would fail here.
TEST(InvokeKey, IsRandomAndLong) {
  std::string a = make_invoke_key(), b = make_invoke_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace qv::framework
