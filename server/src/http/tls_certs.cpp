/*
 * Makes a P-256 certificate authority and a server certificate signed by it, and writes both
 * certificates and the server's key as PEM files. create_tls_files checks the hostnames, builds
 * and signs everything in memory first, and touches the disk only at the end, so a rejected name
 * or a failed signature leaves existing files as they were. Failed steps go through check, which
 * throws std::runtime_error, while the unique_ptr aliases release what was already allocated.
 * Hostnames have to pass is_valid_hostname because they are pasted into OpenSSL's extension
 * syntax.
 */
#include "http/tls_certs.h"

#include <arpa/inet.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zefa {

namespace {

constexpr long kCaValidDays = 3650;
constexpr long kServerValidDays = 825;

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct X509Free
{
    void operator()(X509 *cert) const { X509_free(cert); }
};
struct BigNumFree
{
    void operator()(BIGNUM *bn) const { BN_free(bn); }
};
struct FileClose
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

using Key = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;

void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("certificate creation failed: ") + what);
}

Key new_key()
{
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void set_random_serial(X509 *cert)
{
    // With the top bit cleared below, 127 random bits remain, which makes a repeated serial
    // practically impossible without keeping a counter on disk.
    unsigned char bytes[16];
    check(RAND_bytes(bytes, sizeof bytes) == 1, "serial");
    bytes[0] &= 0x7f; // keep the serial positive
    const std::unique_ptr<BIGNUM, BigNumFree> serial(BN_bin2bn(bytes, sizeof bytes, nullptr));
    check(serial && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert)) != nullptr, "serial");
}

void set_name(X509 *cert, const char *common_name)
{
    // This pointer refers to the certificate's own name object, so the entries added through it
    // need no separate call to store them.
    X509_NAME *name = X509_get_subject_name(cert);
    const auto add = [name](const char *field, const char *value) {
        check(X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char *>(value), -1, -1, 0) == 1,
              "subject name");
    };
    add("O", "ZEFA");
    add("CN", common_name);
}

void add_extension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    // No configuration database is attached, so `value` has to spell the extension out in full.
    // The issuer and subject given next are what "hash" and "keyid:always" read their keys from.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    const int added = X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is freed either way, and before the check so that a
    // throw does not leak it.
    X509_EXTENSION_free(ext);
    check(added == 1, "extension");
}

Cert new_certificate(EVP_PKEY *key, const char *common_name, long valid_days)
{
    Cert cert(X509_new());
    check(cert != nullptr, "allocation");
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    check(X509_set_version(cert.get(), 2) == 1, "version");
    set_random_serial(cert.get());
    // Valid from an hour ago, so a client clock slightly behind still accepts it.
    check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr, "validity");
    // Counted from now and not from notBefore, so 825 days give a total span of 825 days and one
    // hour.
    check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), valid_days * 24 * 3600) != nullptr, "validity");
    check(X509_set_pubkey(cert.get(), key) == 1, "public key");
    set_name(cert.get(), common_name);
    return cert;
}

void write_pem(const std::filesystem::path &path, mode_t mode, const auto &writer)
{
    // For a file that already exists, open ignores `mode` and only truncates; the fchmod below
    // sets the mode before any content is written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    check(fd >= 0, "cannot create file");
    // The mode asked for, whatever the process's umask: certificates are public, the key is not.
    check(::fchmod(fd, mode) == 0, "cannot set the file's mode");
    const std::unique_ptr<std::FILE, FileClose> file(::fdopen(fd, "w"));
    // fdopen takes over the descriptor only when it succeeds, so on failure it is closed by hand
    // before check throws.
    if (!file)
        ::close(fd);
    check(file != nullptr, "cannot open file");
    check(writer(file.get()) == 1, "cannot write PEM");
}

bool is_ip_address(const std::string &name)
{
    unsigned char buffer[16];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 || inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

std::string subject_alt_names(const std::vector<std::string> &hostnames)
{
    std::string names = "IP:127.0.0.1,DNS:localhost";
    for (const auto &name : hostnames) {
        if (name == "127.0.0.1" || name == "localhost")
            continue;
        if (!is_valid_hostname(name))
            throw std::runtime_error("not a host name or IP address: " + name);
        names += (is_ip_address(name) ? ",IP:" : ",DNS:") + name;
    }
    return names;
}

} // namespace

bool is_valid_hostname(const std::string &name)
{
    // Tested first, since the colons of an IPv6 address would fail the character check below.
    if (is_ip_address(name))
        return true;
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.back() == '.')
        return false;
    std::size_t label = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '.') {
            // An empty label ("a..b") or one ending in a hyphen ("a-.b") is refused. Reading i - 1
            // is in range because a leading dot was rejected above.
            if (label == 0 || name[i - 1] == '-')
                return false;
            label = 0;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // A leading "*." names every host of a domain.
        const bool wildcard = c == '*' && i == 0 && name.size() > 2 && name[1] == '.';
        // A hyphen may not open a label, so "a-b" passes and "-a" fails. An accepted "*" counts as
        // a label of one character, so the dot after it does not find an empty label.
        if (!letter && !wildcard && !(c == '-' && label > 0))
            return false;
        if (++label > 63)
            return false;
    }
    return name.back() != '-';
}

void create_tls_files(const DataPaths &paths, const std::vector<std::string> &hostnames)
{
    const std::string alt_names = subject_alt_names(hostnames);
    const Key ca_key = new_key();
    const Cert ca = new_certificate(ca_key.get(), "ZEFA local certificate authority", kCaValidDays);
    check(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) == 1, "issuer");
    // pathlen:0 lets this authority sign end certificates but no further authorities.
    add_extension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    add_extension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // Has to be added before the server's authority key identifier, which copies this value from
    // the authority.
    add_extension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), ca_key.get(), EVP_sha256()) > 0, "signing the authority");

    const Key server_key = new_key();
    const Cert server = new_certificate(server_key.get(), "localhost", kServerValidDays);
    check(X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get())) == 1, "issuer");
    add_extension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    add_extension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
    add_extension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    add_extension(server.get(), ca.get(), NID_subject_alt_name, alt_names.c_str());
    add_extension(server.get(), ca.get(), NID_subject_key_identifier, "hash");
    add_extension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    // Signing comes after every field and extension is set, since the signature covers them all
    // and a later change would invalidate it.
    check(X509_sign(server.get(), ca_key.get(), EVP_sha256()) > 0, "signing the server certificate");

    write_pem(paths.ca_certificate(), 0644, [&](std::FILE *f) { return PEM_write_X509(f, ca.get()); });
    write_pem(paths.server_certificate(), 0644,
              [&](std::FILE *f) { return PEM_write_X509(f, server.get()); });
    // No cipher or passphrase is given, so the key is stored unencrypted and its secrecy rests on
    // mode 0600.
    write_pem(paths.server_key(), 0600, [&](std::FILE *f) {
        return PEM_write_PrivateKey(f, server_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

} // namespace zefa
