#pragma once

#include <cstddef>
#include <string_view>

namespace pelmo::html {

// How much of a markup text from outside the parser may be given so that its work
// stays bounded. The tree builder copies every open formatting element (b, font,
// a, ...) again after each tag that closed it, so `<b id=1><p>x<b id=2><p>x...`
// costs the square of its length in copied elements: 64 KB of it took gigabytes.
//
// The text is walked once, without reading it as markup: every "<" counts as a tag
// that may close and copy every formatting element begun before it (a formatting
// tag also as the builder's adoption steps, which copy a few of them), and every
// formatting tag begun counts with its attributes (tags alike count at most three
// times: the builder keeps no more). The estimate never falls, so markup hidden in
// comments or attribute values can only make it higher; the price is that a page
// with many formatting elements, even closed ones, is cut sooner than it need be.
//
// Returns the length of the longest beginning of markup whose estimated copying
// stays within budget bytes; it always ends just before a "<". Linear in the
// length of markup, in time and memory.
std::size_t AffordablePrefix(std::string_view markup, std::size_t budget);

}  // namespace pelmo::html
