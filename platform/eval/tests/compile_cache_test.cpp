/*
 * Checks that a cache of compiled programs hands back one shared program for equal text, holds no
 * more than its capacity, and stores nothing when compiling fails. Programs are shared pointers,
 * so comparing addresses shows whether a text was compiled again.
 */
#include "platform/eval/compile_cache.h"

#include <gtest/gtest.h>

#include "platform/eval/eval_error.h"
#include "platform/eval/tests/value_printer.h"

namespace eval {
namespace {

TEST(CompileCache, SameTextGivesTheSameProgram) {
  TCompileCache cache;
  auto a = cache.Get("1 + 2");
  // Built at run time, so the match must come from the characters and not from the pointer.
  auto b = cache.Get(std::string("1 + ") + "2");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(cache.Get("1 + 3").get(), a.get());
  EXPECT_EQ(a->Run(), TValue(3));
  EXPECT_EQ(cache.Size(), 2u);
}

TEST(CompileCache, DropsTheLeastRecentlyUsed) {
  TCompileCache cache(2);
  auto one = cache.Get("1");
  cache.Get("2");
  cache.Get("1");  // "2" is now the oldest
  cache.Get("3");
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(cache.Get("1").get(), one.get());
  auto two = cache.Get("2");  // compiled again
  EXPECT_EQ(two->Run(), TValue(2));
  EXPECT_EQ(cache.Size(), 2u);
}

TEST(CompileCache, ProgramOutlivesItsEviction) {
  TCompileCache cache(1);
  auto held = cache.Get("QTY := 4; QTY * 2");
  // With room for one program, this evicts the held one, which now lives through its own pointer.
  cache.Get("other");
  cache.Clear();
  EXPECT_EQ(held->Run(), TValue(8));
}

TEST(CompileCache, SyntaxErrorsAreRaisedEveryTimeAndNotKept) {
  TCompileCache cache;
  EXPECT_THROW(cache.Get("1 +"), EEvalError);
  EXPECT_THROW(cache.Get("1 +"), EEvalError);
  EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace
}  // namespace eval
