// VQ_UNDER_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer. Tests
// that limit a child's address space skip there: the sanitizer reserves far
// more address space than any such limit.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VQ_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
