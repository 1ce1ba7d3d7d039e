// The local configuration file's reader: a flat JSON object whose numeric members become the
// fetched values; anything else is refused with where it went wrong.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sdk/OnlineServices.h"

// Feeds a table of texts to ParseValues and checks whether each gives a map, that an accepted one
// holds exactly the expected numbers, and that a refused one names a byte position.
TEST(ConfigValues, AFlatObjectGivesItsNumbersAndAnythingElseIsRefused) {
    using Values = std::map<std::string, float, std::less<>>;
    struct Case {
        const char* text;
        bool ok;
        Values values;
    };
    const Case cases[] = {
        {"{\"timedelay\": 45}", true, {{"timedelay", 45.0f}}},
        {" {\n\t\"a\" : -2.5e1 , \"b\":0.5, \"c\": \"text\", \"d\": true, \"e\": null }\n", true,
         {{"a", -25.0f}, {"b", 0.5f}}},
        {"{\"a\": 1, \"a\": 2}", true, {{"a", 2.0f}}},
        {"{\"esc\\\"aped\\u0041\": 3}", true, {{"esc\"apedA", 3.0f}}},
        {"{}", true, {}},
        {"", false, {}},
        {"[45]", false, {}},
        {"{\"timedelay\": 45", false, {}},
        {"{\"a\": 1,}", false, {}},
        {"{\"a\": 01}", false, {}},
        {"{\"a\": .5}", false, {}},
        {"{\"a\": {\"b\": 1}}", false, {}},
        {"{a: 1}", false, {}},
        {"{\"a\": 1} trailing", false, {}},
        {"{\"a\": \"unterminated}", false, {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto values = sdk::OnlineServices::ParseValues(c.text, error);
        EXPECT_EQ(values.has_value(), c.ok) << c.text << " " << error;
        // Both conditions are needed: a row wrongly refused has no map to dereference.
        if (values && c.ok) {
            EXPECT_EQ(*values, c.values) << c.text;
        }
        if (!c.ok) {
            EXPECT_NE(error.find("at byte"), std::string::npos) << c.text;
        }
    }
}
