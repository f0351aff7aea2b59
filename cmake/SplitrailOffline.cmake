# After the page is linked: puts its app manifest, icons and service worker beside it. The worker is
# stamped with a fingerprint of every file it keeps, so each build that changes any of them is a new
# worker, which browsers install in place of the old one.
#   cmake -DPAGE_DIR=<build> -DSOURCE_DIR=<source> -P SplitrailOffline.cmake
cmake_minimum_required(VERSION 3.25)

set(page ${SOURCE_DIR}/host/web/page)
foreach(file manifest.webmanifest icon-192.png icon-512.png)
  configure_file(${page}/${file} ${PAGE_DIR}/${file} COPYONLY)
endforeach()
set(stamp "")
foreach(file index.html index.js index.wasm index.data manifest.webmanifest icon-192.png icon-512.png)
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(APPEND stamp "${hash}")
endforeach()
string(SHA256 build "${stamp}")
string(SUBSTRING "${build}" 0 16 SPLITRAIL_BUILD)
configure_file(${page}/sw.js ${PAGE_DIR}/sw.js @ONLY)
