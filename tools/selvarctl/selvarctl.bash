# bash completion for selvarctl
_selvarctl() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="explain source-of-truth online report id name os type vendor model device"
    case "$prev" in
        --root) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --from) COMPREPLY=($(compgen -W "list storage both" -- "$cur")); return ;;
        --allowed) COMPREPLY=($(compgen -W "1 0 -1" -- "$cur")); return ;;
        --name) return ;;
    esac
    local word command=""
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case " $commands " in *" $word "*) command=$word; break ;; esac
    done
    local options="--root --json -j -q --help --version"
    case "$command" in
        "") COMPREPLY=($(compgen -W "$commands $options" -- "$cur")) ;;
        id|name|os|type|vendor|model) COMPREPLY=($(compgen -W "--from --visible --json -q --help" -- "$cur")) ;;
        report) COMPREPLY=($(compgen -W "--name --allowed --json -q --help" -- "$cur")) ;;
        source-of-truth) COMPREPLY=($(compgen -f -- "$cur")) ;;
        *) COMPREPLY=($(compgen -W "--json -q --help" -- "$cur")) ;;
    esac
}
complete -F _selvarctl selvarctl
