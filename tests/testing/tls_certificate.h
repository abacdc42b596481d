// A self-signed certificate made at test time with the openssl command, for a server's
// --tls-cert: `cert` and `key` in `dir`, naming what `altNames` says ("IP:127.0.0.1",
// "DNS:localhost,IP:127.0.0.1"). False when openssl cannot make one.
#pragma once
#include <cstdlib>
#include <string>

inline bool MakeTlsCertificate(const std::string& cert, const std::string& key, const std::string& altNames) {
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=maze-test -addext "
      "subjectAltName=" +
      altNames + " -keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
  return std::system(make.c_str()) == 0;
}
