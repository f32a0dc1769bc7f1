/*
 * Checks that a thrown error keeps its message, and that copies and the getter share one message
 * record.
 */
#include "base/language/error.hpp"

#include <gtest/gtest.h>

#include <string>

using Zelo::Kor::Language::Error;

TEST(LanguageError, CarriesItsMessageAndSharesIt) {
    try {
        throw Error("invalid parameter");
    } catch (const Error& error) {
        const Error copy = error;
        EXPECT_EQ(std::string(copy.getMessage().data()), "invalid parameter");
        // Compares the records themselves, since equal text would also pass if each copy had its
        // own.
        EXPECT_EQ(copy.message.getReference(), error.message.getReference()) << "copies share the record";
        EXPECT_EQ(error.getMessage().getReference(), error.message.getReference());
    }
}

TEST(LanguageError, KeepsEmbeddedZeroBytes) {
    // The explicit length carries the text past its zero byte.
    const Error error(Zelo::Kor::DataStructures::TString<char>("a\0b", 3));
    EXPECT_EQ(error.getMessage().length(), 3u);
}
