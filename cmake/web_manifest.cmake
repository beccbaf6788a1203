# Writes the build's manifest, site/build/<id>.json: the length and SHA-256 of the first download
# (tinkerlab.data, .wasm, .js) and of every package, which the page and the service worker check an
# answer against before they use or keep it. The id is the start of the manifest's own hash and is
# written into the page (site/index.html from its template), so a page only trusts its own build's
# figures. cmake -DSITE=<site dir> -DTEMPLATE=<web/index.html> -P
set(first tinkerlab.data tinkerlab.wasm tinkerlab.js)
file(GLOB packages RELATIVE ${SITE} ${SITE}/packages/*.data)
list(SORT packages)
set(body "")
foreach(f ${first} ${packages})
  if(NOT EXISTS ${SITE}/${f})
    message(FATAL_ERROR "${SITE}/${f} is missing: the site is not complete")
  endif()
  file(SHA256 ${SITE}/${f} hash)
  file(SIZE ${SITE}/${f} bytes)
  if(NOT body STREQUAL "")
    string(APPEND body ",\n")
  endif()
  string(APPEND body "  \"${f}\": {\"bytes\": ${bytes}, \"sha256\": \"${hash}\"}")
endforeach()
set(manifest "{\"files\": {\n${body}\n}}\n")
string(SHA256 id "${manifest}")
string(SUBSTRING ${id} 0 16 id)

# Only this build's manifest stays: the service worker keeps whatever the site folder lists.
file(GLOB stale ${SITE}/build/*.json)
list(REMOVE_ITEM stale ${SITE}/build/${id}.json)
if(stale)
  file(REMOVE ${stale})
endif()
file(WRITE ${SITE}/build/${id}.json "${manifest}")
file(READ ${TEMPLATE} page)
string(REPLACE "@BUILD@" "${id}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")
