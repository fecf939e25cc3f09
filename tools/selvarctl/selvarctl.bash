# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# bash completion for selvarctl
_selvarctl() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="check explain source-of-truth online report id name os type vendor model device"
    local options="--root --json -j --pretty -p --quiet -q --help -h --version"
    # "--root DIR" and "--root=DIR" (which bash splits at the "=" as well):
    # directories, completed further, so no space after one.
    local root_value=""
    if [ "$prev" = --root ]; then
        root_value=1
    elif [ "$prev" = = ] && [ "${COMP_WORDS[COMP_CWORD-2]}" = --root ]; then
        root_value=1
    elif [[ "$cur" == --root=* ]]; then
        cur=${cur#--root=} root_value=1
    fi
    if [ -n "$root_value" ]; then
        compopt -o filenames -o nospace 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -S / -- "$cur")
        return
    fi
    case "$prev" in
        --from) mapfile -t COMPREPLY < <(compgen -W "list storage both" -- "$cur"); return ;;
        --allowed) mapfile -t COMPREPLY < <(compgen -W "1 0 -1" -- "$cur"); return ;;
        --name) return ;;
        --ignore)
            mapfile -t COMPREPLY < <(compgen -W "$(selvarctl check --rules 2>/dev/null | cut -d' ' -f1)" -- "$cur")
            return
            ;;
    esac
    local word command=""
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case " $commands " in *" $word "*) command=$word; break ;; esac
    done
    case "$command" in
        "") mapfile -t COMPREPLY < <(compgen -W "$commands $options" -- "$cur") ;;
        id|name|os|type|vendor|model) mapfile -t COMPREPLY < <(compgen -W "--from --visible $options" -- "$cur") ;;
        report) mapfile -t COMPREPLY < <(compgen -W "--name --allowed $options" -- "$cur") ;;
        check) mapfile -t COMPREPLY < <(compgen -W "--color= --all --ignore --rules $options" -- "$cur") ;;
        source-of-truth)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        *) mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur") ;;
    esac
}
complete -F _selvarctl selvarctl
