/*
 * Checks how Engine::Delegate calls, compares and copies its targets: free functions, methods with
 * an object, methods named as a template argument to Bind, and lambdas. The small functions and
 * structs at the top are those targets. Counter keeps a running total, so a test can tell that a
 * call reached the very object it was given.
 */
#include "platform/core/Delegate.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

int Twice(int v)
{
    return 2 * v;
}

int Thrice(int v)
{
    return 3 * v;
}

struct Counter {
    int total = 0;
    int Add(int v) { return total += v; }
    int Sub(int v) { return total -= v; }
    int Peek(int v) const { return total + v; }
};

struct Base {
    virtual ~Base() = default;
    virtual int Id(int) { return 1; }
};

struct Derived : Base {
    int Id(int) override { return 2; }
};

using IntDelegate = Engine::Delegate<int(int)>;

TEST(Delegate, EmptyIsFalseAndThrowsWhenCalled)
{
    const IntDelegate empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty(1), Engine::NullReferenceError);
    try {
        empty(1);
    } catch (const Engine::NullReferenceError& e) {
        EXPECT_STREQ(e.what(), "Delegate is empty");
    }
    // The cast gives the null a function pointer type. Such a delegate is empty and equal to a
    // default one; it doesn't hold a null target that would be called later.
    const IntDelegate fromNullFunction(static_cast<int (*)(int)>(nullptr));
    EXPECT_FALSE(fromNullFunction);
    EXPECT_EQ(fromNullFunction, empty);
    EXPECT_EQ(IntDelegate(nullptr), empty);
}

TEST(Delegate, CallsEachKindOfTarget)
{
    Counter counter;
    const Counter constCounter{10};
    int captured = 5;
    const IntDelegate fromFunction = &Twice;
    const IntDelegate fromMethod(&counter, &Counter::Add);
    const IntDelegate fromConstMethod(&constCounter, &Counter::Peek);
    const IntDelegate fromLambda = [&captured](int v) { return v + captured; };
    EXPECT_EQ(fromFunction(4), 8);
    // Add returns the running total, so the same call gives 4 and then 8: the delegate works on
    // counter itself, not on a copy.
    EXPECT_EQ(fromMethod(4), 4);
    EXPECT_EQ(fromMethod(4), 8);
    EXPECT_EQ(counter.total, 8);
    EXPECT_EQ(fromConstMethod(1), 11);
    EXPECT_EQ(fromLambda(1), 6);
    EXPECT_TRUE(fromFunction && fromMethod && fromConstMethod && fromLambda);
}

TEST(Delegate, VirtualMethodDispatchesOnTheObject)
{
    Derived derived;
    // Pointer and method are both typed as Base, yet the answer must be 2 from Derived; a call
    // fixed to Base::Id would give 1.
    const IntDelegate d(static_cast<Base*>(&derived), &Base::Id);
    EXPECT_EQ(d(0), 2);
}

TEST(Delegate, NullObjectIsRefused)
{
    Counter* none = nullptr;
    // A null object is refused while the delegate is built, before any call, unlike a null
    // function, which just gives an empty delegate.
    EXPECT_THROW(IntDelegate(none, &Counter::Add), Engine::ArgumentError);
    EXPECT_THROW(IntDelegate::Bind<&Counter::Add>(none), Engine::ArgumentError);
}

TEST(Delegate, BoundMethodCallsLikeAMethodPointer)
{
    Counter counter;
    const Counter constCounter{10};
    Derived derived;
    const IntDelegate add = IntDelegate::Bind<&Counter::Add>(&counter);
    const IntDelegate peek = IntDelegate::Bind<&Counter::Peek>(&constCounter);
    const IntDelegate id = IntDelegate::Bind<&Base::Id>(static_cast<Base*>(&derived));
    EXPECT_EQ(add(4), 4);
    EXPECT_EQ(add(4), 8);
    EXPECT_EQ(counter.total, 8);
    EXPECT_EQ(peek(1), 11);
    EXPECT_EQ(id(0), 2) << "a virtual method dispatches on the object";
    // Add returns an int that this signature drops, but its effect stays: 8 + 2 = 10.
    const Engine::Delegate<void(int)> discard = Engine::Delegate<void(int)>::Bind<&Counter::Add>(&counter);
    discard(2);
    EXPECT_EQ(counter.total, 10);
}

TEST(Delegate, IdentityOfFunctionsAndMethods)
{
    Counter a;
    Counter b;
    struct Case {
        const char* name;
        IntDelegate left;
        IntDelegate right;
        bool equal;
    };
    const Case cases[] = {
        {"same free function", &Twice, &Twice, true},
        {"different free functions", &Twice, &Thrice, false},
        {"same method, same object", {&a, &Counter::Add}, {&a, &Counter::Add}, true},
        {"same method, other object", {&a, &Counter::Add}, {&b, &Counter::Add}, false},
        {"other method, same object", {&a, &Counter::Add}, {&a, &Counter::Sub}, false},
        {"free function vs method", &Twice, {&a, &Counter::Add}, false},
        {"empty vs function", {}, &Twice, false},
        {"empty vs empty", {}, {}, true},
        {"bound vs pointer, same method and object",
         IntDelegate::Bind<&Counter::Add>(&a),
         {&a, &Counter::Add},
         true},
        {"bound, other object", IntDelegate::Bind<&Counter::Add>(&a), IntDelegate::Bind<&Counter::Add>(&b),
         false},
        {"bound, other method", IntDelegate::Bind<&Counter::Add>(&a), {&a, &Counter::Sub}, false},
        {"bound vs free function", IntDelegate::Bind<&Counter::Add>(&a), &Twice, false},
        {"bound vs empty", IntDelegate::Bind<&Counter::Add>(&a), {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.name;
        // Asked both ways round, since the answer must not depend on which side is bound, made
        // from a pointer or empty.
        EXPECT_EQ(c.right == c.left, c.equal) << c.name;
    }
}

TEST(Delegate, LambdaIdentityIsSharedByCopiesOnly)
{
    const auto lambda = [](int v) { return v; };
    const IntDelegate first = lambda;
    const IntDelegate copy = first;
    IntDelegate assigned;
    assigned = first;
    // Each conversion from the lambda makes a target of its own, even from the same lambda without
    // captures; copying or assigning a delegate keeps the identity.
    const IntDelegate second = lambda;
    EXPECT_EQ(first, copy);
    EXPECT_EQ(first, assigned);
    EXPECT_NE(first, second);
}

TEST(Delegate, CopiesShareTheFunctorState)
{
    int calls = 0;
    // count lives inside the functor and calls only reports it. One call through each delegate
    // must give 2; if the copy had its own count, calls would end at 1.
    const Engine::Delegate<void()> first = [count = 0, &calls]() mutable { calls = ++count; };
    const auto copy = first;
    first();
    copy();
    EXPECT_EQ(calls, 2);
}

TEST(Delegate, ArgumentsArePassedThroughReferences)
{
    std::string out;
    const Engine::Delegate<void(std::string&, const std::string&)> append =
        [](std::string& target, const std::string& text) { target += text; };
    // The string grows in place, from "ab" to "abc"; had the delegate copied its first argument,
    // out would stay empty.
    append(out, "ab");
    append(out, "c");
    EXPECT_EQ(out, "abc");
}

TEST(Delegate, VoidSignatureDiscardsAResult)
{
    Counter counter;
    const Engine::Delegate<void(int)> d(&counter, &Counter::Add);
    d(3);
    EXPECT_EQ(counter.total, 3);
}

} // namespace
