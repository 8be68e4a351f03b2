# cmake -DSITE=<folder> -DTEMPLATE=<service_worker.js> -P WebServiceWorker.cmake
# Writes SITE/sw.js from the template with the build id: a hash of the files the worker
# caches, so that a build that changes any of them has a cache of its own, and a build
# that changes none keeps the players' cache.
set(files index.html quendrix.js quendrix.wasm manifest.webmanifest)
set(all "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND all "${f}:${h}\n")
endforeach()
string(SHA256 id "${all}")
string(SUBSTRING ${id} 0 16 QX_BUILD_ID)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
