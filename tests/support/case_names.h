// Names for the cases of a table of tests, as GoogleTest takes them.
#pragma once

#include <string>

#include <gtest/gtest.h>

// A case's own words with the blanks made underscores: "a few pixels" becomes "a_few_pixels".
struct CaseName
{
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    }
};
